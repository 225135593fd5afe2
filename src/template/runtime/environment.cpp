/*
 * Turns a templates directory and an optional kit into a ready TemplateEnvironment, or returns the
 * first error met. Control runs in a fixed order: create the engine, register the callables, check
 * the references, compile and finalise, check the kit, then store the sources.
 * CheckedTemplateSources links these steps: the compiler and the kit checks read it, and
 * take_sources empties it at the end.
 */
#include "src/template/runtime/environment.h"

#include "src/diagnostics/path_display.h"
#include "src/files/relative_path.h"
#include "src/template/runtime/detail/kit_components.h"
#include "src/template/runtime/detail/try.h"
#include "src/template/runtime/register.h"
#include "vexa/include/registry/finalize.h"
#include "vexa/include/vexa/create_engine.h"

namespace zarvo::templates {
namespace {

// Compiles every template in name order and finalises them together.
std::expected<void, vexa::Error> compile_templates(vexa::Vexa &engine,
                                                   const CheckedTemplateSources &checked) {
  for (const auto &[name, source] : checked.sources) {
    // A text in rewritten_texts takes the place of the source's own text for compiling only;
    // take_sources still hands on the original.
    const auto rewritten = checked.rewritten_texts.find(name);
    const std::string &text =
        rewritten == checked.rewritten_texts.end() ? source.text : rewritten->second;
    ZARVO_TRY(compiled,
              vexa::compile_template(name.spelling(), text, std::nullopt, engine.delimiters));
    vexa::add_template(engine, std::move(*compiled));
  }
  return vexa::finalize_templates(engine);
}

// The checked sources by the spelling of their names, taken out.
TemplateSources take_sources(CheckedTemplateSources &checked) {
  TemplateSources sources;
  for (auto &[name, source] : checked.sources) {
    // Moves each source out, so `checked` must not be read for its sources afterwards.
    sources.emplace(name.spelling(), std::move(source));
  }
  return sources;
}

} // namespace

std::expected<TemplateEnvironment, errors::TemplateError>
build_template_engine(const std::filesystem::path &templates_dir, const KitTemplates *kit,
                      std::shared_ptr<const SiteFunctionInputs> inputs,
                      MarkdownRenderInputs markdown_inputs,
                      const std::filesystem::path &site_root) {
  TemplateEnvironment environment{.engine = vexa::create_engine(),
                                  .function_context =
                                      TemplateFunctionContext::create(std::move(inputs)),
                                  .markdown_inputs = std::move(markdown_inputs),
                                  .template_sources = {},
                                  .root_callable_components = {},
                                  .site_origin_configured = false};
  // Read through the context because `inputs` was moved into it above; the pointer must not be
  // null.
  environment.site_origin_configured = environment.function_context.inputs->site.origin.has_value();
  runtime::detail::register_site_callables(environment.engine, environment.function_context,
                                           environment.markdown_inputs);
  ZARVO_TRY(checked, check_template_references(templates_dir, kit, site_root));
  // Handled by hand because the engine's error must become a TemplateError, which also needs the
  // sources. Taking them here is fine, as the function returns at once.
  if (auto compiled = compile_templates(environment.engine, *checked); !compiled) {
    return std::unexpected(convert_template_error(
        "parse", diagnostics::display_path(files::path_relative_to_root(site_root, templates_dir)),
        take_sources(*checked), std::move(compiled).error(), std::nullopt, false));
  }
  if (kit != nullptr) {
    if (!kit->manifest_source) {
      return std::unexpected(errors::TemplateError::MissingKitManifestSource{});
    }
    // A value here is the refusal itself; an empty result lets the build go on.
    if (auto refused = runtime::detail::check_kit_components(*checked, *kit)) {
      return std::unexpected(std::move(*refused));
    }
  }
  environment.root_callable_components = runtime::detail::root_callable_components(*checked, kit);
  // Comes last, since the kit check and the component set above still read the sources.
  environment.template_sources = take_sources(*checked);
  return environment;
}

} // namespace zarvo::templates
