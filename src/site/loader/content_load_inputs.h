// What content loading reads of the rest of the build: the site's layout
// and the parts of the configuration that the content walk, the descriptors
// and the pages need. Everything is borrowed; nothing is changed.
#pragma once

#include "src/config/collections.h"
#include "src/config/i18n_config.h"
#include "src/config/markdown_config.h"
#include "src/config/series_config.h"
#include "src/config/taxonomies.h"
#include "src/config/time_zone.h"
#include "src/files/layout.h"
#include "src/localization/message_catalog.h"

#include <filesystem>

namespace zarvo::site {

struct ContentLoadInputs {
  const std::filesystem::path &content_root; // the layout's content/ folder
  const config::SeriesConfig *series;        // null without [series]
  const config::SiteTimeZone *time_zone;     // null without site.time_zone
  const files::SiteLayout &layout;           // paths in messages are shown below its root
  const config::I18nConfig &i18n;
  const config::CollectionMap &collections;
  const config::TaxonomyMap &taxonomies;
  const config::MarkdownConfig &markdown;
  bool sitemap_configured; // zarvo.toml has a [sitemap] table
  bool drafts;             // the build loads draft pages
  // The localization catalogue that the configured Markdown messages are
  // checked against; null until the build has one.
  const localization::MessageCatalog *messages = nullptr;
};

} // namespace zarvo::site
