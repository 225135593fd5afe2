#include "src/site/feed/rfc3339.h"

#include <charconv>
#include <cstdint>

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

// Appends `value` as printf's "%0*lld" writes it: zero-padded to `width`
// characters, a minus sign counted in the width. Every entry and page of a
// feed or sitemap has its times written, so this avoids printf's parsing.
void append_padded(std::string &out, std::int64_t value, std::size_t width) {
  char digits[24];
  const auto written = std::to_chars(std::begin(digits), std::end(digits), value);
  std::string_view text(digits, static_cast<std::size_t>(written.ptr - digits));
  if (text.starts_with('-')) {
    out += '-';
    text.remove_prefix(1);
    width = width > 0 ? width - 1 : 0;
  }
  if (text.size() < width) {
    out.append(width - text.size(), '0');
  }
  out += text;
}

void append_fraction(std::string &out, std::uint32_t nanoseconds) {
  if (nanoseconds == 0) {
    return;
  }
  std::string digits;
  append_padded(digits, nanoseconds, 9);
  out += '.';
  out += std::string_view(digits).substr(0, digits.find_last_not_of('0') + 1);
}

} // namespace

std::string rfc3339_text(const config::Instant &instant) {
  const std::int64_t days = floor_div(instant.seconds, 86400);
  const std::int64_t of_day = instant.seconds - days * 86400;
  const CivilDate date = civil_from_days(days);
  std::string out;
  out.reserve(32);
  append_padded(out, date.year, 4);
  out += '-';
  append_padded(out, date.month, 2);
  out += '-';
  append_padded(out, date.day, 2);
  out += 'T';
  append_padded(out, of_day / 3600, 2);
  out += ':';
  append_padded(out, of_day / 60 % 60, 2);
  out += ':';
  append_padded(out, of_day % 60, 2);
  append_fraction(out, instant.nanoseconds);
  out += 'Z';
  return out;
}

} // namespace zarvo::site::feed
