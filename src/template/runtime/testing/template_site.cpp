/*
 * Sets up a throwaway site on disk and renders templates from it. The constructor creates the
 * templates folder and links the inputs to an empty site model; templates and model data must be
 * added before build, which hands the folder and the shared inputs to the engine builder. render
 * does the whole round for one source and turns any failure into text.
 */
#include "src/template/runtime/testing/template_site.h"

#include "src/template/runtime/render_context.h"
#include "vexa/include/vm/render.h"

#include <gtest/gtest.h>

namespace zarvo::templates::testing {

vexa::Value runtime_value(const Runtime &runtime) {
  return templates::runtime_value({runtime.locale, runtime.page_dir, runtime.page_id,
                                   runtime.output_path, runtime.root, runtime.pagination_page});
}

TemplateSite::TemplateSite()
    : model_(std::make_shared<site::SiteModel>()), inputs_(std::make_shared<SiteFunctionInputs>()) {
  // A raw pointer: the model lives as long as this object, so the inputs must not be used after
  // it.
  inputs_->model = model_.get();
  tree_.folder("templates");
  inputs_->locales = {bcp47::Locale{"en", {}, {}, {}}};
}

void TemplateSite::add_template(std::string_view name, std::string_view text) {
  tree_.file("templates/" + std::string(name), text);
}

std::expected<TemplateEnvironment, errors::TemplateError>
TemplateSite::build(const KitTemplates *kit) {
  return build_template_engine(tree_ / "templates", kit, inputs_, {}, tree_.root());
}

std::string TemplateSite::render(std::string_view source, const Runtime &runtime,
                                 vexa::Context extra) {
  add_template("t.html", source);
  auto environment = build();
  if (!environment) {
    ADD_FAILURE() << errors::debug_form(environment.error());
    return "not built";
  }
  // Set last, so an entry of the same name in `extra` is overwritten.
  extra.insert_or_assign("__zarvo_runtime", runtime_value(runtime));
  auto rendered = vexa::render_template(environment->engine, "t.html", extra);
  if (!rendered) {
    const vexa::ReportError *report = rendered.error().report();
    return "error: " + (report != nullptr ? report->message : rendered.error().display());
  }
  return *rendered;
}

} // namespace zarvo::templates::testing
