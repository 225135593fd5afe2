// Showing dates and times in a locale's conventions, with the CLDR date and
// time patterns, calendars and hour cycles that ICU compiles into the
// program. Values are read by date_value.h first, so a bad value never
// builds a formatter.
#pragma once

#include "lib/bcp47/bcp47.h"
#include "src/config/time_zone.h"
#include "src/localization/temporal/format_style.h"

#include <expected>
#include <string>
#include <string_view>

namespace zarvo::localization {

// The date of `value` (a calendar date or an instant; see
// parse_date_value): year, month and day at the style's length, in the
// locale's default calendar.
std::expected<std::string, std::string> format_localized_date(const bcp47::Locale &locale,
                                                              const config::SiteTimeZone *zone,
                                                              std::string_view value,
                                                              FormatStyle style);

// The time of day that the site's clock shows at the instant `value`: hours
// and minutes for Short, with seconds for Medium and Long; no zone shown.
std::expected<std::string, std::string> format_localized_time(const bcp47::Locale &locale,
                                                              const config::SiteTimeZone *zone,
                                                              std::string_view value,
                                                              FormatStyle style);

// Date and time of the instant `value` together: the date at the date
// style's length, the time to the minute for a Short time style and to the
// second otherwise.
std::expected<std::string, std::string>
format_localized_datetime(const bcp47::Locale &locale, const config::SiteTimeZone *zone,
                          std::string_view value, FormatStyle date_style, FormatStyle time_style);

// Every failure above is a message of date_value.h, unchanged, or, when
// ICU cannot serve the locale, "could not load date and time formatting
// data for locale "{locale}": {detail}". A locale's fifteen formatters are
// built together on its first use in the calling thread and kept until the
// thread ends; a failed build stores nothing.

} // namespace zarvo::localization
