// Test support: a temporary site with templates, the environment built
// from it, and renders of one template against a context that carries the
// hidden render state.
#pragma once

#include "src/files/testing/test_tree.h"
#include "src/template/runtime/environment.h"

#include <string>
#include <string_view>

namespace zarvo::templates::testing {

inline bcp47::Locale locale(std::string_view tag) {
  return *bcp47::parse(tag);
}
// The locales that most template tests name.
inline const bcp47::Locale en = locale("en");
inline const bcp47::Locale de = locale("de");
inline files::PageId page_id(std::string_view spelling) {
  return files::PageId(*files::parse_logical_path(spelling));
}

inline output::OutputPath output_path(std::string text) {
  return *output::validate_output_path(std::move(text));
}

// The hidden render state of the task a test renders.
struct Runtime {
  std::string locale = "en";
  std::string page_dir = "";
  std::optional<std::string> page_id = "index";
  std::string output_path = "index.html";
  std::string root = "./";
  std::optional<std::uint64_t> pagination_page;
};

// `runtime` as the map the render context holds.
vexa::Value runtime_value(const Runtime &runtime);

class TemplateSite {
public:
  TemplateSite();

  // Writes templates/<name>.
  void add_template(std::string_view name, std::string_view text);
  SiteFunctionInputs &inputs() { return *inputs_; }
  // The site model that the site functions read; empty at first.
  site::SiteModel &model() { return *model_; }
  files::testing::TempTree &tree() { return tree_; }

  std::expected<TemplateEnvironment, errors::TemplateError>
  build(const KitTemplates *kit = nullptr);

  // Builds the site with one more template "t.html" holding `source` and
  // renders it with `runtime` and `extra` variables: the output, or
  // "error: " and the engine's message.
  std::string render(std::string_view source, const Runtime &runtime = {},
                     vexa::Context extra = {});

private:
  files::testing::TempTree tree_;
  std::shared_ptr<site::SiteModel> model_;
  std::shared_ptr<SiteFunctionInputs> inputs_;
};

} // namespace zarvo::templates::testing
