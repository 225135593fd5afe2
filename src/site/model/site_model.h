// The site model: everything the build driver loaded, turned once per
// build into the read-only SiteModel that rendering walks: the page,
// taxonomy and Series tasks in render order, the resolved collections,
// taxonomies, Series and pages, the pagination index and the accepted
// output plan. Nothing here writes a file or prints.
#pragma once

#include "src/config/site_config.h"
#include "src/data/site_data.h"
#include "src/errors/site_error.h"
#include "src/files/layout.h"
#include "src/output/copied_file_set.h"
#include "src/output/plan.h"
#include "src/output/rendered_document.h"
#include "src/site/collection/resolved_collection.h"
#include "src/site/feed/resolve_feeds.h"
#include "src/site/loader/page_catalog.h"
#include "src/site/model/resolve_page_catalog.h"
#include "src/site/page/prepare_markdown.h"
#include "src/site/pagination/page_task.h"
#include "src/site/search/search_index.h"
#include "src/site/series/series_catalog.h"
#include "src/site/taxonomy/taxonomy_task.h"

#include <expected>
#include <map>
#include <memory>
#include <vector>

namespace zarvo::localization {
struct LocalizationCatalog;
} // namespace zarvo::localization

namespace zarvo::asset {
class AssetCatalog;
} // namespace zarvo::asset

namespace zarvo::markdown {
struct HighlightingSetup;
} // namespace zarvo::markdown

namespace zarvo::kit {
struct SelectedKit;
} // namespace zarvo::kit

namespace zarvo::licensing {
class LicenseTextSet;
} // namespace zarvo::licensing

namespace zarvo::asset {
struct KitAssetInventory;
} // namespace zarvo::asset

namespace zarvo::site {

// What build_site hands over. The references stay the driver's; `data` is
// given up to the model.
struct SiteModelInputs {
  const files::SiteLayout &layout;
  const config::SiteConfig &config;
  data::SiteData data;
  // Present exactly when [markdown.highlighting] is configured.
  std::shared_ptr<const markdown::HighlightingSetup> highlighting;
  const output::CopiedFileSet &deploy_files;
  const licensing::LicenseTextSet &licence_texts; // the LICENSES/ texts found
  bool drafts = false;                            // build drafts too (serve --drafts)
  bool allow_external_renderers = false;          // --allow-external-renderers
  // The selected kit and the listing of its assets folder; null without one.
  const kit::SelectedKit *kit = nullptr;
  const asset::KitAssetInventory *kit_assets = nullptr;
  // What checks and runs the pages' renderer requests; null: a build
  // without external renderers, in which every request fails where written.
  const PageRenderers *renderers = nullptr;
};

// One locale's folders with the ordered rendered pages of each: the
// further index of content loading, carried over unchanged.
using PageIndex = std::map<bcp47::Locale, SiblingLists>;

// The read-only result. The shared members never change once the model is
// built; template functions keep handles to them.
struct SiteModel {
  // Every rendered page and every later page of a page listing, in task
  // order (locale, page ID, output path).
  std::vector<PageTask> page_tasks;
  std::vector<taxonomy::TaxonomyTask> taxonomy_tasks;
  // Every renderer resource file of every page, by output path.
  std::vector<RendererResourceFile> renderer_resources;
  // The sitemap documents; absent without [sitemap] or site.origin.
  std::optional<std::vector<output::RenderedDocument>> sitemaps;
  data::SiteData data; // the shared tree and each locale's own
  bcp47::Locale default_locale;
  std::map<bcp47::Locale, config::TextDirection> configured_locales;
  ResolvedPages pages;
  std::shared_ptr<const PageIndex> page_index;
  std::shared_ptr<const taxonomy::ResolvedTaxonomies> taxonomies;
  std::shared_ptr<const series::SeriesCatalog> series;
  std::shared_ptr<const ResolvedCollections> collections;
  std::shared_ptr<const PaginationIndex> pagination_index;
  std::shared_ptr<const asset::AssetCatalog> assets; // with licensing attached
  std::shared_ptr<const localization::LocalizationCatalog> localization;
  std::shared_ptr<const feed::ResolvedFeeds> feeds;
  std::shared_ptr<const search::ResolvedSearchIndexes> search_indexes;
  output::OutputPlan output_plan;
};

// Runs every step of the model in its fixed order; the first failing step
// ends it with its SiteError.
std::expected<SiteModel, errors::SiteError> build_site_model(SiteModelInputs inputs);

} // namespace zarvo::site
