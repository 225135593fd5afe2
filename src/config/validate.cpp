/*
 * Turns the raw tables into a SiteConfig, or returns the first failure met. Settings that later
 * checks depend on are validated first and gathered in one struct; the build, Markdown,
 * collection, feed, search, series and taxonomy checks follow. The results are held until the end
 * and moved into the SiteConfig together. The order of the steps decides which message a
 * configuration with several faults gets, so moving a step changes what users see.
 */
#include "src/config/validate.h"

#include "src/config/licensing_config.h"
#include "src/config/renderer_profiles.h"

namespace zarvo::config {
namespace {

// The tables whose checks others depend on: locales, the site table and
// the collections. Takes the [licensing] table out of `raw`.
struct Settled {
  I18nConfig i18n;
  ReadingTimeConfig reading_time;
  LicensingConfig licensing;
  config::RendererConfig renderers;
  std::optional<KitSelection> kit;
  SiteSettings site;
  std::optional<SitemapConfig> sitemap;
};

// Moves the licensing and renderer tables out of `raw`, so the caller must not rely on those two
// afterwards.
Checked<Settled> validate_settings(RawSiteConfig &raw) {
  Settled settled;
  // `store` keeps a good value in its first argument and hands back the error otherwise, so a set
  // optional means stop.
  if (auto failure = store(settled.i18n, validate_i18n_config(raw.i18n))) {
    return std::unexpected(std::move(*failure));
  }
  // Without the table the default ReadingTimeConfig stands. The check reads the locales, so [i18n]
  // must be settled by now.
  if (raw.reading_time) {
    if (auto failure =
            store(settled.reading_time, validate_reading_time(settled.i18n, *raw.reading_time))) {
      return std::unexpected(std::move(*failure));
    }
  }
  if (auto failure =
          store(settled.licensing, validate_licensing_config(std::move(raw.licensing)))) {
    return std::unexpected(std::move(*failure));
  }
  // The record IDs come from the checked licensing table, which is why that step has to run before
  // this one.
  if (auto failure = store(settled.renderers,
                           validate_renderer_profiles(std::move(raw.renderers),
                                                      licensing_record_ids(settled.licensing)))) {
    return std::unexpected(std::move(*failure));
  }
  if (raw.kit) {
    if (auto failure = store(settled.kit, validate_kit_selection(*raw.kit))) {
      return std::unexpected(std::move(*failure));
    }
  }
  if (auto failure = store(settled.site, validate_site_settings(raw.site))) {
    return std::unexpected(std::move(*failure));
  }
  // Depends on whether the site has an origin, so the site table must be stored first.
  if (raw.sitemap) {
    if (auto failure = store(settled.sitemap, validate_sitemap_config(
                                                  settled.site.origin.has_value(), *raw.sitemap))) {
      return std::unexpected(std::move(*failure));
    }
  }
  return settled;
}

} // namespace

Checked<SiteConfig> validate_site_config(RawSiteConfig raw) {
  auto settled = validate_settings(raw);
  if (!settled) {
    return std::unexpected(std::move(settled.error()));
  }
  // Runs before the build check although the feeds themselves wait for the collections: a missing
  // origin is reported ahead of a bad output folder.
  if (auto failure = check_feeds_have_origin(settled->site, raw.feeds)) {
    return std::unexpected(std::move(*failure));
  }
  auto build = validate_build_config(raw.build);
  if (!build) {
    return std::unexpected(std::move(build.error()));
  }
  auto markdown = validate_markdown_config(raw.markdown);
  if (!markdown) {
    return std::unexpected(std::move(markdown.error()));
  }
  auto collections = validate_collections(raw.collections);
  if (!collections) {
    return std::unexpected(std::move(collections.error()));
  }
  auto feeds = validate_feeds(raw.feeds, *collections, settled->site);
  if (!feeds) {
    return std::unexpected(std::move(feeds.error()));
  }
  auto search = validate_search(raw.search, *collections);
  if (!search) {
    return std::unexpected(std::move(search.error()));
  }
  const bool sitemap_configured = settled->sitemap.has_value();
  std::optional<SeriesConfig> series;
  if (raw.series) {
    if (auto failure =
            store(series, validate_series_config(raw.series->value, sitemap_configured))) {
      return std::unexpected(std::move(*failure));
    }
  }
  auto taxonomies =
      validate_taxonomies(raw.taxonomies, *collections, settled->i18n, sitemap_configured);
  if (!taxonomies) {
    return std::unexpected(std::move(taxonomies.error()));
  }
  // Filled by position, so the order must match the members of SiteConfig. The moves wait until
  // here because the checks above still read the collections, the site and the locales.
  return SiteConfig{std::move(settled->site),
                    std::move(*build),
                    AssetConfig{raw.assets.integrity},
                    std::move(settled->licensing),
                    std::move(*markdown),
                    std::move(settled->reading_time),
                    std::move(settled->i18n),
                    std::move(*collections),
                    std::move(*taxonomies),
                    std::move(series),
                    std::move(settled->sitemap),
                    std::move(*feeds),
                    std::move(*search),
                    std::move(settled->renderers),
                    std::move(settled->kit)};
}

} // namespace zarvo::config
