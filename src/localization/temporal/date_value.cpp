/*
 * Reads dates and instants from text and shows instants on the site's clock. Small readers take
 * fixed columns of digits and give nothing on a mismatch; read_instant joins them into seconds
 * since 1970 in UTC plus nanoseconds, and on_site_clock turns that back into a local date and
 * time. The public functions choose between the two forms and word the error, so the readers below
 * them need not say why a text was refused.
 */
#include "src/localization/temporal/date_value.h"

#include "lib/ascii/ascii.h"
#include "src/localization/temporal/detail/zone_clock.h"

#include <algorithm>
#include <chrono>
#include <optional>

namespace zarvo::localization {
namespace {

namespace chrono = std::chrono;

// The instants an RFC 3339 text may denote.
constexpr std::int64_t earliest_instant = -377705023201; // -9999-01-02T01:59:59Z
// Each limit lies 93599 seconds, or 25:59:59, inside the years -9999 to 9999. An offset of up to
// that size can be added to an accepted instant without the local year leaving this range.
constexpr std::int64_t latest_instant = 253402207200;    // 9999-12-30T22:00:00Z

// The number written by the `count` ASCII digits at `at`, or nothing.
std::optional<int> digits_at(std::string_view text, std::size_t at, std::size_t count) {
  // This test keeps the loop inside the text. Callers also lean on it: once digits are found at a
  // later column, the separators before it can be read.
  if (at + count > text.size()) {
    return std::nullopt;
  }
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (!ascii::is_digit(text[i])) {
      return std::nullopt;
    }
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// ok() refuses month 0, month 13 and 30 February. Year 0 counts as a leap year, so 0000-02-29 is
// valid.
std::optional<chrono::year_month_day> valid_date(int year, int month, int day) {
  const chrono::year_month_day date{chrono::year(year), chrono::month(static_cast<unsigned>(month)),
                                    chrono::day(static_cast<unsigned>(day))};
  return date.ok() ? std::optional(date) : std::nullopt;
}

// Days before 1970 come out negative. The date must have passed valid_date first, or the count
// means nothing.
std::int64_t days_since_epoch(const chrono::year_month_day &date) {
  return chrono::sys_days(date).time_since_epoch().count();
}

// YYYY-MM-DD at the start of `text`, with dashes in place; not checked as a
// date.
struct DateFields {
  int year, month, day;
};
std::optional<DateFields> date_fields(std::string_view text) {
  const auto year = digits_at(text, 0, 4);
  const auto month = digits_at(text, 5, 2);
  const auto day = digits_at(text, 8, 2);
  // The order matters: a day found at columns 8 and 9 proves that the text has at least 10
  // characters, so columns 4 and 7 exist. Anything after column 9 is ignored here.
  if (!year || !month || !day || text[4] != '-' || text[7] != '-') {
    return std::nullopt;
  }
  return DateFields{*year, *month, *day};
}

// hh:mm:ss with an optional fraction, from `at`; moves `at` past it. A
// leap second (ss = 60) counts as the last second of its minute, as POSIX
// time counts it: the clock that shows it has no 61st second.
struct TimeFields {
  int hour, minute, second;
  std::uint32_t nanosecond;
};
std::optional<TimeFields> time_fields(std::string_view text, std::size_t &at) {
  const auto hour = digits_at(text, at, 2);
  const auto minute = digits_at(text, at + 3, 2);
  const auto second = digits_at(text, at + 6, 2);
  if (!hour || !minute || !second || text[at + 2] != ':' || text[at + 5] != ':' || *hour > 23 ||
      *minute > 59 || *second > 60) {
    return std::nullopt;
  }
  at += 8;
  std::uint32_t nanosecond = 0;
  if (at < text.size() && text[at] == '.') {
    std::size_t count = 0;
    // Up to ten digits are taken so that a tenth can be noticed and refused. Ten digits may wrap
    // the 32-bit value, but that value is then thrown away; nine digits always fit.
    while (at + 1 + count < text.size() && ascii::is_digit(text[at + 1 + count]) && count < 10) {
      nanosecond = nanosecond * 10 + static_cast<std::uint32_t>(text[at + 1 + count] - '0');
      ++count;
    }
    if (count == 0 || count > 9) {
      return std::nullopt;
    }
    // Missing digits are filled in as zeros: ".5" is read as 5 with count 1, then multiplied by
    // ten eight times to give 500000000.
    for (std::size_t i = count; i < 9; ++i) {
      nanosecond *= 10;
    }
    at += 1 + count;
  }
  // Second 60 becomes 59 and keeps its fraction, so 23:59:60.5 reads the same as 23:59:59.5.
  return TimeFields{*hour, *minute, std::min(*second, 59), nanosecond};
}

// "Z" or ±hh:mm filling the rest of the text: the offset in seconds.
std::optional<std::int32_t> offset_fields(std::string_view rest) {
  if (rest == "Z" || rest == "z") {
    return 0;
  }
  const auto hours = digits_at(rest, 1, 2);
  const auto minutes = digits_at(rest, 4, 2);
  // The size is tested first, so an empty or short rest is refused before its characters are read.
  // "-05:00" gives -18000.
  if (rest.size() != 6 || (rest[0] != '+' && rest[0] != '-') || rest[3] != ':' || !hours ||
      !minutes || *hours > 25 || *minutes > 59) {
    return std::nullopt;
  }
  const std::int32_t seconds = *hours * 3600 + *minutes * 60;
  return rest[0] == '-' ? -seconds : seconds;
}

std::optional<config::Instant> read_instant(std::string_view text) {
  // The shortest form has 20 characters: 10 for the date, the T, 8 for the time and a Z. This also
  // makes column 10 readable.
  if (text.size() < 20 || (text[10] != 'T' && text[10] != 't')) {
    return std::nullopt;
  }
  const auto fields = date_fields(text);
  if (!fields) {
    return std::nullopt;
  }
  const auto date = valid_date(fields->year, fields->month, fields->day);
  std::size_t at = 11;
  const auto time = time_fields(text, at);
  if (!date || !time) {
    return std::nullopt;
  }
  // The rest may be empty, as after "2024-05-01T10:00:00.5", and is then refused for lack of an
  // offset.
  const auto offset = offset_fields(text.substr(at));
  if (!offset) {
    return std::nullopt;
  }
  // The offset is subtracted because local time is UTC plus offset: 23:30 at -05:00 is 04:30 UTC
  // on the next day.
  const std::int64_t seconds = days_since_epoch(*date) * 86400 + time->hour * 3600 +
                               time->minute * 60 + time->second - *offset;
  if (seconds < earliest_instant || seconds > latest_instant) {
    return std::nullopt;
  }
  return config::Instant{seconds, time->nanosecond};
}

LocalDateTime on_site_clock(const config::SiteTimeZone &zone, const config::Instant &instant) {
  const std::int64_t local =
      instant.seconds + temporal::detail::utc_offset_at(zone, instant.seconds);
  // Division in C++ rounds towards zero, so negative times are rounded down by hand. For local =
  // -1 this gives day -1, and of_day is then 86399, or 23:59:59; plain division would give day 0
  // and a negative time of day.
  const std::int64_t days = local >= 0 ? local / 86400 : -((-local + 86399) / 86400);
  const std::int64_t of_day = local - days * 86400;
  const chrono::year_month_day date{chrono::sys_days(chrono::days(days))};
  return {{static_cast<int>(date.year()), static_cast<std::uint8_t>(unsigned(date.month())),
           static_cast<std::uint8_t>(unsigned(date.day()))},
          static_cast<std::uint8_t>(of_day / 3600),
          static_cast<std::uint8_t>(of_day / 60 % 60),
          static_cast<std::uint8_t>(of_day % 60),
          instant.nanoseconds};
}

std::string date_message(std::string_view text, std::string_view problem) {
  return "date value " + std::string(text) + " " + std::string(problem);
}

// `candidate` is the part that is read, while `value` is the whole text named in the error. They
// differ when the date is cut from an instant.
std::expected<CalendarDate, std::string> calendar_date(std::string_view value,
                                                       std::string_view candidate) {
  // The length must be exactly 10, since date_fields would let trailing characters through.
  const auto fields = candidate.size() == 10 ? date_fields(candidate) : std::nullopt;
  if (!fields) {
    return std::unexpected(
        date_message(value, "must use the four-digit ISO calendar-date form YYYY-MM-DD"));
  }
  if (!valid_date(fields->year, fields->month, fields->day)) {
    return std::unexpected(date_message(value, "has an invalid calendar date"));
  }
  return CalendarDate{fields->year, static_cast<std::uint8_t>(fields->month),
                      static_cast<std::uint8_t>(fields->day)};
}

} // namespace

std::expected<config::Instant, std::string> parse_rfc3339_instant(std::string_view text) {
  if (auto instant = read_instant(text)) {
    return *instant;
  }
  return std::unexpected(
      date_message(text, "must be a four-digit ISO calendar date or RFC 3339 offset date-time"));
}

std::expected<CalendarDate, std::string> parse_date_value(const config::SiteTimeZone *zone,
                                                          std::string_view text) {
  // Only an uppercase T selects the instant form. With a lowercase t the text is taken for a plain
  // date and refused for its length, although parse_time_value accepts it.
  if (text.find('T') == std::string_view::npos) {
    return calendar_date(text, text);
  }
  const auto instant = parse_rfc3339_instant(text);
  if (!instant) {
    return std::unexpected(instant.error());
  }
  // Without a zone the written date stands, whatever the offset, but the whole text has had to
  // pass as an instant first.
  if (zone == nullptr) {
    return calendar_date(text, text.substr(0, 10));
  }
  const CalendarDate local = on_site_clock(*zone, *instant).date;
  // An offset can push the date before year 0: 0000-01-01T00:00:00+25:59 falls in year -1 in UTC.
  // The empty candidate forces the error about the YYYY-MM-DD form, still naming the whole text.
  if (local.year < 0 || local.year > 9999) {
    return calendar_date(text, {});
  }
  return local;
}

std::expected<LocalDateTime, std::string> parse_time_value(const config::SiteTimeZone *zone,
                                                           std::string_view text) {
  const auto instant = read_instant(text);
  if (!instant) {
    return std::unexpected("time value " + std::string(text) +
                           " must be an RFC 3339 offset date-time; calendar dates do not have "
                           "a time");
  }
  if (zone == nullptr) {
    return std::unexpected(
        std::string("time formatting requires site.time_zone; add an IANA time-zone name under "
                    "[site]"));
  }
  return on_site_clock(*zone, *instant);
}

} // namespace zarvo::localization
