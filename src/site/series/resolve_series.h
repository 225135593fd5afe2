// Series resolution: the [series] configuration and the pages' memberships
// turned into the SeriesCatalog, with every Series page's render task; and
// the Series tasks' source times, raised once page preparation is done.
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

// Page `number` (from 2) of a listing whose first page is `routes[0]`:
// parent/page/<number>.html, appended to `routes`.
void series_pager_route(PaginationRoutes &routes, std::uint64_t number);

// Every Series task's source time: the newest time of its Series' members
// (of every Series of its locale for the index page), raised to its
// locale's input time; an earlier value is dropped.
void raise_series_source_times(SeriesCatalog &catalog, const PageSourceTimes &page_times,
                               const LocaleInputTimes &input_times);

} // namespace zarvo::site::series
