// The members of each Series of one locale, and the texts of its Series.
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

// One locale's Series: its index texts and route, and every Series with a
// member among `pages`.
std::expected<LocaleSeries, errors::SeriesError>
resolve_locale_series(const PageMap &pages, const config::SeriesConfig &config,
                      const bcp47::Locale &locale, std::string_view prefix,
                      const localization::LocalizationCatalog &catalog);

} // namespace zarvo::site::series::detail
