#include "src/site/feed/rfc3339.h"

#include <cstdint>
#include <cstdio>

namespace zarvo::site::feed {
namespace {

struct CivilDate {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

// The proleptic Gregorian date of a day count from 1970-01-01 (the
// era-based conversion, exact over the whole 64-bit range of days that an
// instant can reach).
CivilDate civil_from_days(std::int64_t days) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const auto day_of_era = static_cast<std::uint64_t>(days - era * 146097);
  const std::uint64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const std::uint64_t day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const std::uint64_t shifted_month = (5 * day_of_year + 2) / 153;
  const auto day = static_cast<unsigned>(day_of_year - (153 * shifted_month + 2) / 5 + 1);
  const auto month =
      static_cast<unsigned>(shifted_month < 10 ? shifted_month + 3 : shifted_month - 9);
  const std::int64_t year = static_cast<std::int64_t>(year_of_era) + era * 400 + (month <= 2);
  return {year, month, day};
}

// Floor division that stays exact for negative instants.
std::int64_t floor_div(std::int64_t value, std::int64_t divisor) {
  const std::int64_t quotient = value / divisor;
  return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

void append_fraction(std::string &out, std::uint32_t nanoseconds) {
  if (nanoseconds == 0) {
    return;
  }
  char digits[16];
  std::snprintf(digits, sizeof digits, ".%09u", static_cast<unsigned>(nanoseconds));
  std::string_view text(digits);
  while (text.ends_with('0')) {
    text.remove_suffix(1);
  }
  out += text;
}

} // namespace

std::string rfc3339_text(const config::Instant &instant) {
  const std::int64_t days = floor_div(instant.seconds, 86400);
  const std::int64_t of_day = instant.seconds - days * 86400;
  const CivilDate date = civil_from_days(days);
  char text[64];
  std::snprintf(text, sizeof text, "%04lld-%02u-%02uT%02lld:%02lld:%02lld",
                static_cast<long long>(date.year), date.month, date.day,
                static_cast<long long>(of_day / 3600), static_cast<long long>(of_day / 60 % 60),
                static_cast<long long>(of_day % 60));
  std::string out(text);
  append_fraction(out, instant.nanoseconds);
  out += 'Z';
  return out;
}

} // namespace zarvo::site::feed
