// TOML date and time values: offset date-times, local date-times, local dates
// and local times, as written in a document, and their TOML notation.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace toml {

// A calendar date of the proleptic Gregorian calendar, year 0 to 9999.
struct Date {
  std::uint16_t year = 0;
  std::uint8_t month = 1; // 1 to 12
  std::uint8_t day = 1;   // 1 to the length of the month

  friend bool operator==(const Date &, const Date &) = default;
};

// A wall-clock time. TOML 1.1 lets a document leave the seconds out; a
// fraction of a second can only follow written seconds.
struct Time {
  std::uint8_t hour = 0;   // 0 to 23
  std::uint8_t minute = 0; // 0 to 59
  std::uint8_t second = 0; // 0 to 60 (a leap second, as RFC 3339 allows); 0 when not written
  bool has_seconds = true;
  // The fraction as written, cut to nanoseconds: `fraction_digits` is the
  // number of digits kept (0 to 9, 0 when no fraction was written).
  std::uint32_t nanosecond = 0;
  std::uint8_t fraction_digits = 0;

  friend bool operator==(const Time &, const Time &) = default;
};

enum class DateTimeKind : std::uint8_t {
  offset_date_time,
  local_date_time,
  local_date,
  local_time
};

// One TOML date-time value. An offset date-time has all three parts, a local
// date-time a date and a time, a local date only a date, a local time only a
// time.
struct DateTime {
  std::optional<Date> date;
  std::optional<Time> time;
  // Minutes east of UTC; "Z", "+00:00" and "-00:00" all read as 0.
  std::optional<std::int16_t> offset_minutes;

  DateTimeKind kind() const;

  friend bool operator==(const DateTime &, const DateTime &) = default;
};

// Appends the value in TOML notation: the date as YYYY-MM-DD, "T" between
// date and time (also when the document used a space), the time as HH:MM,
// then ":SS" and the fraction digits when they were written, then "Z" for a
// zero offset or the offset as +HH:MM / -HH:MM.
void append_toml_text(std::string &out, const DateTime &value);
std::string to_toml_text(const DateTime &value);

} // namespace toml
