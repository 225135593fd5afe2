// The validated configuration that every step of a build after loading
// reads. Built by validate_site_config (validate.h), completed with the
// configuration text by load_site_config (load.h).
#pragma once

#include "src/config/build_config.h"
#include "src/config/collections.h"
#include "src/config/i18n_config.h"
#include "src/config/kit_selection.h"
#include "src/config/licensing_config.h"
#include "src/config/markdown_config.h"
#include "src/config/renderer/profile.h"
#include "src/config/series_config.h"
#include "src/config/site_settings.h"
#include "src/config/taxonomies.h"

#include <optional>

namespace zarvo::config {

// The [assets] table, taken over as read.
struct AssetConfig {
  std::optional<IntegrityAlgorithm> integrity{};
};

struct SiteConfig {
  SiteSettings site{};
  BuildConfig build;
  AssetConfig assets{};
  LicensingConfig licensing{};
  MarkdownConfig markdown{};
  ReadingTimeConfig reading_time{};
  I18nConfig i18n;
  CollectionMap collections{};
  TaxonomyMap taxonomies{};
  std::optional<SeriesConfig> series{};
  std::optional<SitemapConfig> sitemap{};
  FeedMap feeds{};
  SearchMap search{};
  // The validated renderer profiles, with the licensing record IDs they
  // were checked against.
  config::RendererConfig renderers{};
  std::optional<KitSelection> kit{};
};

} // namespace zarvo::config
