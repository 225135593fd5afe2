// Reading the dates and times that templates and messages pass as text: a
// calendar date (YYYY-MM-DD) or an instant (an RFC 3339 date-time with a
// UTC offset), read in the site's time zone. Every failure is one line
// that names the value; callers pass it on unchanged.
#pragma once

#include "src/config/time_zone.h"

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace zarvo::localization {

// A date of the proleptic Gregorian calendar, year 0 to 9999.
struct CalendarDate {
  std::int32_t year = 0;
  std::uint8_t month = 1;
  std::uint8_t day = 1;

  friend bool operator==(const CalendarDate &, const CalendarDate &) = default;
};

// What the site's clock shows at an instant; year -9999 to 9999.
struct LocalDateTime {
  CalendarDate date;
  std::uint8_t hour = 0;
  std::uint8_t minute = 0;
  std::uint8_t second = 0;
  std::uint32_t nanosecond = 0;

  friend bool operator==(const LocalDateTime &, const LocalDateTime &) = default;
};

// An RFC 3339 date-time: YYYY-MM-DD, "T", hh:mm:ss with up to nine
// fraction digits, then "Z" or ±hh:mm (hours up to 25), nothing after it;
// "t" and "z" are accepted as RFC 3339 allows, and so is a leap second
// (ss = 60), read as second 59 of its minute. The instant must lie from
// -9999-01-02T01:59:59Z to 9999-12-30T22:00:00Z. Any refusal is "date value
// {text} must be a four-digit ISO calendar date or RFC 3339 offset
// date-time".
std::expected<config::Instant, std::string> parse_rfc3339_instant(std::string_view text);

// A text with an uppercase "T" is read as an instant and gives its date in
// the site's time zone, or the date as written when there is none; any
// other text must be a date YYYY-MM-DD itself. `zone` is null without
// site.time_zone.
std::expected<CalendarDate, std::string> parse_date_value(const config::SiteTimeZone *zone,
                                                          std::string_view text);

// An instant, shown on the site's clock; plain dates have no time, and
// without a site time zone nothing can be shown (checked after the text).
std::expected<LocalDateTime, std::string> parse_time_value(const config::SiteTimeZone *zone,
                                                           std::string_view text);

} // namespace zarvo::localization
