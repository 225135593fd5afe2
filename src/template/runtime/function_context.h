// What every site function and filter reads: the read-only site model of
// one build with the few values rendering adds, and the two per-task
// Markdown states. Every callable holds its own TemplateFunctionContext;
// copies share the inputs and the states, never copying the site model.
#pragma once

#include "src/asset/integrity.h"
#include "src/config/locale_id.h"
#include "src/config/site_settings.h"
#include "src/markdown/scope_source.h"
#include "src/site/model/site_model.h"
#include "src/template/runtime/markdown_states.h"
#include "src/template/runtime/values/page_records.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zarvo::templates {

// What the site functions read: the site model that is being rendered,
// and beside it the configured values they use and what rendering computes
// before the first task.
struct SiteFunctionInputs {
  // Lent by rendering for its whole run; never null while a task renders.
  const site::SiteModel *model = nullptr;
  config::SiteSettings site;           // base path, origin and time zone
  std::vector<config::Locale> locales; // the configured locales
  // The highlighting stylesheet, present exactly when [markdown.highlighting]
  // is configured.
  std::optional<std::string> highlight_stylesheet;
  // markdown.tables.scroll_message, when configured.
  std::optional<std::string> table_scroll_message;
  // The link-resolution scopes of each locale; none: every "asset:" and
  // "page:" reference of rendered Markdown fails to resolve.
  std::shared_ptr<const markdown::ScopeSource> scopes;
  // The integrity values of the copied assets (none: no values).
  std::shared_ptr<const asset::AssetIntegrityValues> integrity;
};

struct TemplateFunctionContext {
  std::shared_ptr<const SiteFunctionInputs> inputs;
  std::shared_ptr<MarkdownRenderTracking> tracking;
  std::shared_ptr<MarkdownPreparationState> preparation;
  // The record keys of every resolved page as engine values, made once so
  // that no task or page() call converts a page's texts again.
  std::shared_ptr<const PageRecords> records;

  // A context over `inputs` with two new, empty Markdown states and the
  // page records of its model's catalogue.
  static TemplateFunctionContext create(std::shared_ptr<const SiteFunctionInputs> inputs);
};

} // namespace zarvo::templates
