/*
 * Builds a SiteModel through a chain of steps on one ModelBuild object, whose fields carry the
 * results of each step to the later ones. Content is loaded first and then grouped into
 * collections, translations, taxonomies and Series. Copied assets are collected and licensed
 * before page preparation, which resolves links against them and checks renderer resources against
 * the same licensing records. Source times are settled next, because the generated documents and
 * the output plan are made from the finished tasks. At the end the fields are moved into the
 * result, so one ModelBuild serves one run.
 */
#include "src/site/model/site_model.h"

#include "src/asset/kit_inventory.h"
#include "src/kit/load.h"
#include "src/licensing/license_texts.h"
#include "src/licensing/resolve/resolve.h"
#include "src/localization/catalog_messages.h"
#include "src/localization/localization_catalog.h"
#include "src/markdown/settings.h"
#include "src/site/basics/invariant.h"
#include "src/site/collection/resolve_collections.h"
#include "src/site/discovery/content_root.h"
#include "src/site/loader/load/load_site_content.h"
#include "src/site/model/asset_inputs.h"
#include "src/site/model/generated_documents.h"
#include "src/site/model/output_claims.h"
#include "src/site/model/pagination_index.h"
#include "src/site/model/renderer_resources.h"
#include "src/site/model/resolve_page_catalog.h"
#include "src/site/model/source_times.h"
#include "src/site/model/translations.h"
#include "src/site/page/prepare_markdown.h"
#include "src/site/page/unavailable_renderers.h"
#include "src/site/pagination/plan_listings.h"
#include "src/site/scopes/page_scopes.h"
#include "src/site/search/search_pages.h"
#include "src/site/series/resolve_series.h"
#include "src/site/series/series_times.h"
#include "src/site/taxonomy/resolve_taxonomies.h"

#include <set>

namespace zarvo::site {
namespace {

// Loads the messages of the configured locales from the site's locales folder and, when a kit is
// selected, from the kit's folder under its message prefix. A failure is wrapped into a SiteError,
// so load() has one error type to pass on.
std::expected<localization::LocalizationCatalog, errors::SiteError>
build_catalog(const SiteModelInputs &inputs) {
  std::vector<bcp47::Locale> locales;
  for (const auto &[locale, direction] : inputs.config.i18n.locales) {
    locales.push_back(locale);
  }
  // Declared outside the branch so that the pointer passed below stays valid during the call;
  // without a kit it stays empty and the pointer is null.
  std::optional<localization::KitMessages> kit;
  if (inputs.kit) {
    kit = localization::KitMessages{inputs.kit->paths.locales, inputs.kit->message_prefix};
  }
  auto catalog = localization::build_localization_catalog(
      inputs.layout.locales, kit ? &*kit : nullptr, locales, inputs.config.i18n.default_locale,
      inputs.config.site.time_zone, inputs.layout.root);
  if (!catalog) {
    return std::unexpected(errors::SiteError(std::move(catalog.error())));
  }
  // Moves the catalog out of the local result instead of copying it into the returned one.
  return std::move(*catalog);
}

// Optional settings go in as pointers into the configuration, null when they are not configured.
// `messages` is borrowed as well, so the caller keeps it alive until the call returns.
std::expected<PageCatalog, errors::SiteError>
load_content(const SiteModelInputs &inputs, const localization::MessageCatalog &messages) {
  const config::SiteConfig &config = inputs.config;
  return load_site_content({.content_root = inputs.layout.content,
                            .series = config.series ? &*config.series : nullptr,
                            .time_zone = config.site.time_zone ? &*config.site.time_zone : nullptr,
                            .layout = inputs.layout,
                            .i18n = config.i18n,
                            .collections = config.collections,
                            .taxonomies = config.taxonomies,
                            .markdown = config.markdown,
                            .sitemap_configured = config.sitemap.has_value(),
                            .drafts = inputs.drafts,
                            .messages = &messages});
}

// `licensing.required` as written: a plain flag, or the setting with its
// place when one was written.
template <class Setting> bool is_licensing_required(const Setting &required) {
  // The choice has to be made at compile time: `required->value` does not compile for a plain
  // bool, and `if constexpr` in a template discards the branch that does not fit.
  if constexpr (std::is_same_v<Setting, bool>) {
    return required;
  } else {
    // A setting that was not written counts as false, the same as one written with the value
    // false.
    return required && required->value;
  }
}

// Everything the build of one model holds while its steps run.
class ModelBuild {
public:
  // Keeps only a reference, so the inputs must outlive the build. assemble() moves `data` out of
  // them, which is why they are not const.
  explicit ModelBuild(SiteModelInputs &inputs) : inputs_(inputs) {}

  // Meant to be called once: the last step moves the fields and the site data away.
  std::expected<SiteModel, errors::SiteError> run();

private:
  std::expected<void, errors::SiteError> load();
  std::expected<void, errors::SiteError> resolve_memberships();
  std::expected<void, errors::SiteError> collect_copied_assets();
  // Called by collect_copied_assets() as its last act, not by run(); needs assets_ to be set.
  std::expected<void, errors::SiteError> license_assets();
  std::expected<void, errors::SiteError> prepare_pages();
  // Cannot fail, so run() calls it outside its loops of fallible steps.
  void plan_tasks();
  std::expected<void, errors::SiteError> build_documents();
  std::expected<void, errors::SiteError> plan_output();
  SiteModel assemble();

  SiteModelInputs &inputs_;
  // Null until load() sets it; the later steps dereference it without a check, as they do with the
  // other shared fields set along the way.
  std::shared_ptr<const localization::LocalizationCatalog> catalog_;
  // Given up piece by piece: load() takes the page tasks and excluded drafts,
  // collect_copied_assets() drops the file listings, and assemble() takes the pages and sibling
  // lists.
  PageCatalog content_;
  std::shared_ptr<const PageOutputIndex> outputs_;
  std::shared_ptr<const ExcludedDrafts> excluded_drafts_;
  std::vector<PageTask> page_tasks_;
  ResolvedCollections collections_;
  search::SearchSelection search_;
  PageTranslations translations_;
  std::shared_ptr<taxonomy::ResolvedTaxonomies> taxonomies_;
  std::vector<taxonomy::TaxonomyTask> taxonomy_tasks_;
  // Not const yet, because plan_tasks() still raises the source times in it; the model receives it
  // as a pointer to const.
  std::shared_ptr<series::SeriesCatalog> series_;
  PreparedPages prepared_;
  // Collects the files of all pages during prepare_pages(), then holds the consolidated list that
  // replaces them.
  std::vector<RendererResourceFile> resources_;
  std::shared_ptr<asset::AssetCatalog> assets_;
  GeneratedDocuments documents_;
  licensing::ResolvedRecords records_;
  output::OutputPlan plan_;
};

std::expected<void, errors::SiteError> ModelBuild::load() {
  // Comes first, so a failed check ends the build before the localization catalog is built or any
  // page is loaded.
  if (auto checked = check_content_root(inputs_.layout.content); !checked) {
    return checked;
  }
  auto catalog = build_catalog(inputs_);
  if (!catalog) {
    return std::unexpected(std::move(catalog.error()));
  }
  // Set before `messages` is made, since that object is constructed over *catalog_ and content
  // loading reads messages through it.
  catalog_ = std::make_shared<const localization::LocalizationCatalog>(std::move(*catalog));
  const localization::CatalogMessages messages(*catalog_);
  auto content = load_content(inputs_, messages);
  if (!content) {
    return std::unexpected(std::move(content.error()));
  }
  content_ = std::move(*content);
  // One index shared by the page scopes in prepare_pages() and the page catalog in assemble().
  outputs_ = std::make_shared<const PageOutputIndex>(make_page_output_index(content_.pages));
  excluded_drafts_ = std::make_shared<const ExcludedDrafts>(std::move(content_.excluded_drafts));
  page_tasks_.reserve(content_.page_tasks.size());
  for (PageRenderTask &task : content_.page_tasks) {
    page_tasks_.push_back(make_page_task(std::move(task)));
  }
  // clear() would keep the allocation. Swapping with an empty temporary frees it, and the tasks in
  // it have already been moved to page_tasks_.
  std::vector<PageRenderTask>().swap(content_.page_tasks);
  // Has to follow the loop that fills page_tasks_. The copied assets are not collected yet, so
  // their time is added later, in plan_tasks().
  raise_to_site_inputs(page_tasks_, inputs_.data, *catalog_);
  return {};
}

// Collections are resolved first because the search selection, the page listings and the
// taxonomies all take them as input. Translations and Series are resolved from the pages without
// them.
std::expected<void, errors::SiteError> ModelBuild::resolve_memberships() {
  const config::SiteConfig &config = inputs_.config;
  auto collections = resolve_collections(content_.pages, config.collections);
  if (!collections) {
    return std::unexpected(std::move(collections.error()));
  }
  collections_ = std::move(*collections);
  search_ = search::make_search_selection(collections_, config.search);
  plan_page_listings(page_tasks_, content_.pages, collections_);
  auto translations = resolve_translations(content_.pages);
  if (!translations) {
    return std::unexpected(std::move(translations.error()));
  }
  translations_ = std::move(*translations);
  const LocalePrefixes prefixes = make_locale_prefixes(config.i18n);
  auto taxonomies =
      taxonomy::resolve_taxonomies(content_.pages, collections_, config.taxonomies, prefixes);
  if (!taxonomies) {
    return std::unexpected(std::move(taxonomies.error()));
  }
  taxonomies_ = std::make_shared<taxonomy::ResolvedTaxonomies>(std::move(*taxonomies));
  auto series = series::resolve_series(content_.pages, config.series ? &*config.series : nullptr,
                                       prefixes, *catalog_);
  if (!series) {
    return std::unexpected(std::move(series.error()));
  }
  series_ = std::make_shared<series::SeriesCatalog>(std::move(*series));
  return {};
}

// Needs the content loaded, because the listings and claimed files in content_ tell which assets
// to collect.
std::expected<void, errors::SiteError> ModelBuild::collect_copied_assets() {
  const LocalePrefixes prefixes = make_locale_prefixes(inputs_.config.i18n);
  auto assets = asset::collect_assets(
      gather_locale_asset_inputs(inputs_.layout.content, content_, prefixes, inputs_.kit_assets));
  if (!assets) {
    return std::unexpected(errors::SiteError(std::move(assets.error())));
  }
  assets_ = std::make_shared<asset::AssetCatalog>(std::move(*assets));
  // The walks of the content folders and the claimed files served only to
  // find the copied assets; a large site holds an entry for every file.
  content_.locale_listings.clear();
  // No later step reads these listings, so a new step that needs them must run before this point.
  content_.assets_listing = {};
  content_.claimed_files = {};
  return license_assets();
}

// The configured records, then the licensing of every copied asset.
std::expected<void, errors::SiteError> ModelBuild::license_assets() {
  const config::SiteConfig &config = inputs_.config;
  const std::filesystem::path &root = inputs_.layout.root;
  auto records =
      licensing::resolve_licensing_records(inputs_.licence_texts, config.licensing, root);
  if (!records) {
    return std::unexpected(errors::SiteError(std::move(records.error())));
  }
  // Only the folder's path is passed on; it stays empty when there is no kit inventory.
  std::optional<std::filesystem::path> kit_assets;
  if (inputs_.kit_assets) {
    kit_assets = inputs_.kit_assets->assets_dir;
  }
  // Reads *records, so the move into records_ has to wait until this call has returned.
  if (auto licensed = licensing::resolve_asset_licensing(inputs_.licence_texts, *assets_,
                                                         inputs_.layout.content, kit_assets,
                                                         config.licensing, *records, root);
      !licensed) {
    return std::unexpected(errors::SiteError(std::move(licensed.error())));
  }
  // Kept for prepare_pages(), which checks the renderer resources against the same records.
  records_ = std::move(*records);
  return {};
}

// Prepares the pages locale by locale and pools their renderer resources, which are then
// consolidated and checked as a whole. The first page that fails ends the step.
std::expected<void, errors::SiteError> ModelBuild::prepare_pages() {
  const config::SiteConfig &config = inputs_.config;
  // Page preparation resolves links only to check them: its URLs use "/".
  const SiteScopeSource scopes(asset::AssetContext{.base_path = "/",
                                                   .origin = nullptr,
                                                   .locale = {},
                                                   .catalog = assets_,
                                                   .integrity = nullptr},
                               outputs_, excluded_drafts_);
  const markdown::MarkdownRenderSettings settings{markdown::features_of(config.markdown),
                                                  inputs_.highlighting};
  const bool licensing_required = is_licensing_required(config.licensing.required);
  for (auto &[locale, pages] : content_.pages) {
    // Both scopes are made once per locale and owned by this iteration; each page's context
    // borrows them through raw pointers and must not outlive it.
    const auto page_scope = scopes.page_scope(locale);
    const auto asset_scope = scopes.asset_scope(locale);
    const search::SearchMembers searched = search::locale_selection(entry_of(search_, locale));
    // A locale without an entry gets 0 words per minute: if only en is configured, with 200, en
    // pages get 200 and de pages get 0.
    const auto rate = config.reading_time.words_per_minute.find(locale);
    // Creates the entry even for a locale without pages, so prepared_ covers the same locales as
    // content_.pages.
    auto &locale_prepared = prepared_[locale];
    // Copied rather than moved, since plan_tasks(), build_documents() and assemble() still use
    // content_.pages.
    locale_prepared.numbers = pages.numbers;
    locale_prepared.pages.reserve(pages.pages.size());
    for (PageDefinition &page : pages.pages) {
      const PagePreparationContext context{
          .base_path = config.site.base_path,
          .words_per_minute = rate == config.reading_time.words_per_minute.end() ? 0 : rate->second,
          .render_settings = settings,
          .asset_scope = asset_scope.get(),
          .page_scope = page_scope.get(),
          .renderers = inputs_.renderers ? *inputs_.renderers : unavailable_renderers(),
          .locale = locale,
          .collect_search_sections = searched.contains(page.page_id),
          .licensing_required = licensing_required,
          .allow_external_renderers = inputs_.allow_external_renderers};
      auto prepared = prepare_page_markdown(page, context);
      if (!prepared) {
        return std::unexpected(std::move(prepared.error()));
      }
      // Pages with 2 and 1 resources leave 3 in the pool, in page order. Moving leaves hollow
      // elements behind in the page's own list, so it is cleared before the page is stored.
      std::ranges::move(prepared->renderer_resources, std::back_inserter(resources_));
      prepared->renderer_resources.clear();
      // Appended in the order of pages.pages, so the prepared page at an index belongs to the
      // definition at that index.
      locale_prepared.pages.push_back(std::move(*prepared));
    }
  }
  // Has to follow both loops, because it works on the pool of every locale; resources_ is refilled
  // from the result below.
  auto consolidated = consolidate_renderer_resources(std::move(resources_));
  if (!consolidated) {
    return std::unexpected(errors::SiteError(std::move(consolidated.error())));
  }
  resources_ = std::move(*consolidated);
  // Relies on records_, which license_assets() filled in the step before.
  if (auto licensed = check_renderer_resource_licensing(resources_, records_); !licensed) {
    return std::unexpected(errors::SiteError(std::move(licensed.error())));
  }
  return {};
}

// The order matters here. Page tasks are raised to the assets' time first, so the page times read
// from them include it; taxonomy tasks and Series then take their times from those page times and
// from each locale's inputs.
void ModelBuild::plan_tasks() {
  // Stays empty when the asset catalog has no newest time. The conversion to SourceTime casts the
  // nanoseconds explicitly, since braces reject an implicit narrowing.
  std::optional<SourceTime> assets;
  if (assets_->newest_modified) {
    assets = SourceTime{assets_->newest_modified->seconds,
                        static_cast<std::uint32_t>(assets_->newest_modified->nanoseconds)};
  }
  raise_to_assets(page_tasks_, assets);
  const PageSourceTimes page_times = make_page_source_times(page_tasks_, content_.pages);
  const LocaleInputTimes input_times =
      make_locale_input_times(inputs_.config.i18n.locales, inputs_.data, *catalog_, assets);
  taxonomy_tasks_ = taxonomy::plan_taxonomy_tasks(*taxonomies_, page_times, input_times);
  series::raise_series_source_times(*series_, page_times, input_times);
}

// Follows plan_tasks() because it takes the tasks with their final source times. The fields are
// passed without being moved, as plan_output() or assemble() still needs them.
std::expected<void, errors::SiteError> ModelBuild::build_documents() {
  auto documents = build_generated_documents({.config = inputs_.config,
                                              .config_file = inputs_.layout.config_file,
                                              .site_root = inputs_.layout.root,
                                              .pages = content_.pages,
                                              .collections = collections_,
                                              .localization = *catalog_,
                                              .prepared = prepared_,
                                              .selection = search_,
                                              .page_tasks = page_tasks_,
                                              .taxonomy_tasks = taxonomy_tasks_,
                                              .series_tasks = series_->tasks});
  if (!documents) {
    return std::unexpected(std::move(documents.error()));
  }
  documents_ = std::move(*documents);
  return {};
}

// Puts everything that claims an output path into one list, so that the plan is made over all of
// it together. A new kind of output has to be added to these claims, or the plan will not know of
// it.
std::expected<void, errors::SiteError> ModelBuild::plan_output() {
  const auto &highlighting = inputs_.config.markdown.highlighting;
  const auto claims =
      collect_output_claims({.page_tasks = page_tasks_,
                             .taxonomy_tasks = taxonomy_tasks_,
                             .series_tasks = series_->tasks,
                             .assets = *assets_,
                             .deploy_files = inputs_.deploy_files,
                             .licence_texts = inputs_.licence_texts,
                             .highlighting = highlighting ? &*highlighting : nullptr,
                             .generated = generated_document_claims(documents_),
                             .renderer_resources = resources_});
  auto plan = output::plan_output_claims(claims);
  if (!plan) {
    return std::unexpected(errors::SiteError(std::move(plan.error())));
  }
  plan_ = std::move(*plan);
  return {};
}

// Empties the fields into the model, so anything that reads a field must come before the line that
// moves it.
SiteModel ModelBuild::assemble() {
  const config::SiteConfig &config = inputs_.config;
  SiteModel model;
  // Must stay ahead of the moves below: after them the task vectors are given away and series_ is
  // null.
  model.pagination_index = std::make_shared<const PaginationIndex>(
      make_pagination_index(page_tasks_, taxonomy_tasks_, series_->tasks));
  model.page_tasks = std::move(page_tasks_);
  model.taxonomy_tasks = std::move(taxonomy_tasks_);
  model.renderer_resources = std::move(resources_);
  // The site data is moved out of the inputs, while the configuration is const and its values are
  // copied.
  model.data = std::move(inputs_.data);
  model.default_locale = config.i18n.default_locale;
  model.configured_locales = config.i18n.locales;
  // Takes only the sibling lists; content_.pages is moved on its own further down.
  model.page_index = std::make_shared<const PageIndex>(std::move(content_.sibling_lists));
  model.taxonomies = std::move(taxonomies_);
  model.series = std::move(series_);
  model.localization = std::move(catalog_);
  model.assets = std::move(assets_);
  model.feeds = std::make_shared<const feed::ResolvedFeeds>(std::move(documents_.feeds));
  model.search_indexes =
      std::make_shared<const search::ResolvedSearchIndexes>(std::move(documents_.search_indexes));
  // Without generated sitemaps the model's optional stays empty, which differs from a present but
  // empty list.
  if (documents_.sitemaps) {
    model.sitemaps = std::move(documents_.sitemaps->documents);
  }
  model.output_plan = std::move(plan_);
  model.pages = resolve_page_catalog(
      std::move(content_.pages), std::move(prepared_), std::move(translations_),
      std::move(outputs_), std::move(excluded_drafts_),
      config.site.origin ? &*config.site.origin : nullptr, config.site.base_path);
  model.collections = std::make_shared<const ResolvedCollections>(std::move(collections_));
  return model;
}

std::expected<SiteModel, errors::SiteError> ModelBuild::run() {
  // The loop works because these steps share one signature. plan_tasks() returns void and
  // therefore stands between the two loops, after the assets are known and before the documents
  // need its times.
  for (auto step : {&ModelBuild::load, &ModelBuild::resolve_memberships,
                    &ModelBuild::collect_copied_assets, &ModelBuild::prepare_pages}) {
    if (auto done = (this->*step)(); !done) {
      return std::unexpected(std::move(done.error()));
    }
  }
  plan_tasks();
  for (auto step : {&ModelBuild::build_documents, &ModelBuild::plan_output}) {
    if (auto done = (this->*step)(); !done) {
      return std::unexpected(std::move(done.error()));
    }
  }
  return assemble();
}

} // namespace

// Taking the inputs by value gives ModelBuild an object that lives until run() returns and whose
// data it may move away. The references inside still point to the caller's objects, which must
// live as long.
std::expected<SiteModel, errors::SiteError> build_site_model(SiteModelInputs inputs) {
  return ModelBuild(inputs).run();
}

} // namespace zarvo::site
