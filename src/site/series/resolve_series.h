// Series resolution: the [series] configuration and the pages' memberships
// turned into the SeriesCatalog, with every Series page's render task.
#pragma once

#include "src/config/series_config.h"
#include "src/errors/site_error.h"
#include "src/site/loader/page_catalog.h"
#include "src/site/series/series_catalog.h"

#include <expected>

namespace zarvo::localization {
struct LocalizationCatalog;
} // namespace zarvo::localization

namespace zarvo::site::series {

// Without `config` the empty catalogue. Otherwise, in this order: the
// definitions' routes must not collide on a portable file system; then per
// locale its index texts, its memberships (each member rendered and titled,
// no position used twice in one Series) and its Series' texts; last the
// tasks, sorted by locale, then output path. The first failure is the
// build's Series error.
std::expected<SeriesCatalog, errors::SiteError>
resolve_series(const std::map<bcp47::Locale, PageMap> &pages, const config::SeriesConfig *config,
               const LocalePrefixes &prefixes,
               const localization::LocalizationCatalog &localization);

} // namespace zarvo::site::series
