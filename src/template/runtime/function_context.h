// What every site function and filter reads: the shared, read-only render
// inputs of one build and the two per-task Markdown states. Every callable
// holds its own TemplateFunctionContext; copies share the inputs and the
// states, never copying the site model.
#pragma once

#include "src/asset/catalog.h"
#include "src/asset/integrity.h"
#include "src/config/locale_id.h"
#include "src/config/site_settings.h"
#include "src/config/time_zone.h"
#include "src/licensing/licensing_record.h"
#include "src/localization/localization_catalog.h"
#include "src/markdown/scope_source.h"
#include "src/output/output_path.h"
#include "src/site/collection/resolved_collection.h"
#include "src/site/model/resolved_page.h"
#include "src/site/page/references.h"
#include "src/site/pagination/pagination_page.h"
#include "src/site/series/series_catalog.h"
#include "src/site/taxonomy/resolved_taxonomies.h"
#include "src/template/runtime/markdown_states.h"
#include "src/template/runtime/values/page_records.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zarvo::templates {

// A feed of one locale as templates link to it.
struct FeedLink {
  std::string name;
  std::string title; // in the feed's locale
  output::OutputPath path;
};

// A search index of one locale as templates link to it.
struct SearchIndexLink {
  std::string name;
  output::OutputPath path;
  std::uint64_t count = 0; // its documents
};

// By locale, then by name in byte order.
template <class Link> using LinksByLocale = std::map<config::Locale, std::map<std::string, Link>>;

// One renderer request behind a licensed resource, as attributions show it.
struct AttributionRequest {
  output::OutputPath page;  // the output path of the page holding the request
  config::Locale locale;    // that page's locale
  std::string input;        // the declared Markdown content holding the request
  std::string kind;         // "image" or "link"
  std::string text;         // its label
  std::uint64_t number = 0; // its place in that content; orders a page's requests
};

// A licensed file that renderer requests produced.
struct LicensedResource {
  output::OutputPath path;
  std::string media_type;
  std::shared_ptr<const licensing::LicensingRecord> licensing; // never null
  std::vector<AttributionRequest> requests; // never empty, in the site model's order
};

// The render inputs that render_site assembles for the site functions.
struct SiteFunctionInputs {
  config::SiteSettings site;           // base path, origin and time zone
  std::vector<config::Locale> locales; // the configured locales
  // The highlighting stylesheet, present exactly when [markdown.highlighting]
  // is configured.
  std::optional<std::string> highlight_stylesheet;
  // markdown.tables.scroll_message, when configured.
  std::optional<std::string> table_scroll_message;
  std::shared_ptr<const localization::LocalizationCatalog> localization;
  // The resolved page catalogue, the output path of every rendered page and
  // the drafts the build leaves out, against which page IDs resolve.
  std::shared_ptr<const site::ResolvedPageCatalog> pages;
  std::shared_ptr<const site::RenderedPages> rendered_pages;
  std::shared_ptr<const site::ExcludedDrafts> excluded_drafts;
  // The link-resolution scopes of each locale; none: every "asset:" and
  // "page:" reference of rendered Markdown fails to resolve.
  std::shared_ptr<const markdown::ScopeSource> scopes;
  // Each locale's folders (by the pages' `dir`) with their sibling order,
  // and each locale's collections with their member order.
  std::shared_ptr<const std::map<config::Locale, std::map<std::string, site::SiblingList>>>
      sibling_lists;
  std::shared_ptr<const site::CollectionIndex> collection_index;
  // Every locale's collections, and every page of a paginated listing by
  // its locale and output path.
  std::shared_ptr<const site::ResolvedCollections> collections;
  std::shared_ptr<const site::PaginationIndex> pagination_index;
  // Every locale's taxonomies with their terms and counterparts.
  std::shared_ptr<const site::taxonomy::ResolvedTaxonomies> taxonomies;
  // The Series of every locale, the configured IDs and whether [series] is
  // there at all; none stands for a site without [series].
  std::shared_ptr<const site::series::SeriesCatalog> series;
  // The copied assets and their integrity values (none: no values).
  std::shared_ptr<const asset::AssetCatalog> assets;
  std::shared_ptr<const asset::AssetIntegrityValues> integrity;
  // The licensed renderer resources, in the site model's order.
  std::vector<LicensedResource> licensed_resources;
  LinksByLocale<FeedLink> feeds;
  LinksByLocale<SearchIndexLink> search_indexes;
};

// The search indexes that search() gave templates a link to during the
// build, by locale and name. A quick build writes no search index but those
// that the pages it renders link, so that each of those pages finds the
// file it names.
class LinkedSearchIndexes {
public:
  void add(const config::Locale &locale, std::string_view name) {
    const std::lock_guard lock(mutex_);
    auto &names = names_[locale];
    if (!names.contains(name)) {
      names.emplace(name);
    }
  }

  bool contains(const config::Locale &locale, std::string_view name) const {
    const std::lock_guard lock(mutex_);
    const auto found = names_.find(locale);
    return found != names_.end() && found->second.contains(name);
  }

private:
  mutable std::mutex mutex_;
  std::map<config::Locale, std::set<std::string, std::less<>>> names_;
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
  // records of its catalogue and no search index linked yet.
  static TemplateFunctionContext create(std::shared_ptr<const SiteFunctionInputs> inputs);
};

} // namespace zarvo::templates
