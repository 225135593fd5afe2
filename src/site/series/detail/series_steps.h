// The steps of Series resolution, one file each.
#pragma once

#include "src/config/series_config.h"
#include "src/errors/series_error.h"
#include "src/site/loader/page_catalog.h"
#include "src/site/series/series_catalog.h"

#include <expected>
#include <string>

namespace zarvo::localization {
struct LocalizationCatalog;
} // namespace zarvo::localization

namespace zarvo::site::series::detail {

// The text of `message_id` in `locale`, or the Localization error of
// `subject` (a Series ID, or "index") at `span` of zarvo.toml.
std::expected<std::string, errors::SeriesError>
format_series_message(const localization::LocalizationCatalog &catalog, const bcp47::Locale &locale,
                      std::string_view subject, std::string_view message_id,
                      const diagnostics::SharedSource &source, diagnostics::Span span);

// The first two definitions whose routes share a portable key.
std::expected<void, errors::SeriesError> check_route_collisions(const config::SeriesConfig &config);

// One locale's Series: its index texts and route, and every Series with a
// member among `pages`.
std::expected<LocaleSeries, errors::SeriesError>
resolve_locale_series(const PageMap &pages, const config::SeriesConfig &config,
                      const bcp47::Locale &locale, std::string_view prefix,
                      const localization::LocalizationCatalog &catalog);

// Every Series page of every locale, sorted by locale, then output path.
std::vector<SeriesTask> plan_series_tasks(const std::map<bcp47::Locale, LocaleSeries> &locales,
                                          const config::SeriesConfig &config);

} // namespace zarvo::site::series::detail
