// What every site function and filter reads: the read-only site model of
// one build with the few values rendering adds, and the two per-task
// Markdown states. Every callable holds its own TemplateFunctionContext;
// copies share the inputs and the states, never copying the site model.
#pragma once

#include "src/asset/integrity.h"
#include "src/config/locale_id.h"
#include "src/config/site_settings.h"
#include "src/markdown/scope_source.h"
#include "src/markdown/settings.h"
#include "src/site/model/site_model.h"
#include "src/template/runtime/context/markdown_states.h"
#include "src/template/runtime/values/page_records.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zarvo::templates {

// The Markdown settings and shared rendering resources of the build.
using MarkdownRenderInputs = markdown::MarkdownRenderSettings;

// What the site functions read: the site model that is being rendered,
// and beside it the configured values they use and what rendering computes
// before the first task.
struct SiteFunctionInputs {
  // Lent by rendering for its whole run; never null while a task renders.
  const site::SiteModel *model = nullptr;
  config::SiteSettings site;          // base path, origin and time zone
  std::vector<bcp47::Locale> locales; // the configured locales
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

// The search indexes that search() gave templates a link to during the
// build, by locale and name. A quick build writes no search index but those
// that the pages it renders link, so that each of those pages finds the
// file it names.
class LinkedSearchIndexes {
public:
  void add(const bcp47::Locale &locale, std::string_view name) {
    const std::lock_guard lock(mutex_);
    auto &names = names_[locale];
    if (!names.contains(name)) {
      names.emplace(name);
    }
  }

  bool contains(const bcp47::Locale &locale, std::string_view name) const {
    const std::lock_guard lock(mutex_);
    const auto found = names_.find(locale);
    return found != names_.end() && found->second.contains(name);
  }

private:
  mutable std::mutex mutex_;
  std::map<bcp47::Locale, std::set<std::string, std::less<>>> names_;
};

struct TemplateFunctionContext {
  std::shared_ptr<const SiteFunctionInputs> inputs;
  std::shared_ptr<MarkdownRenderTracking> tracking;
  std::shared_ptr<MarkdownPreparationState> preparation;
  // The record keys of every resolved page as engine values, made once so
  // that no task or page() call converts a page's texts again.
  std::shared_ptr<const PageRecords> records;
  std::shared_ptr<LinkedSearchIndexes> linked_search_indexes;

  // A context over `inputs` with two new, empty Markdown states, the page
  // records of its model's catalogue and no search index linked yet.
  static TemplateFunctionContext create(std::shared_ptr<const SiteFunctionInputs> inputs);
};

} // namespace zarvo::templates
