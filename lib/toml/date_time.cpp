/*
 * Turns a date-time value back into TOML text and tells which of the four kinds it is. Both go by
 * which of the date, time and offset parts are present. The parts are appended in that order to
 * the caller's string, with numbers padded to a fixed width.
 */
#include "lib/toml/date_time.h"

namespace toml {
namespace {

// Fills the buffer from the last digit back, which gives the leading zeros: 7 at width 2 becomes
// "07". Digits beyond the width are dropped, and the width may not exceed the buffer's 10.
void append_digits(std::string &out, unsigned value, int width) {
  char buffer[10];
  for (int i = width - 1; i >= 0; --i) {
    buffer[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  out.append(buffer, static_cast<std::size_t>(width));
}

void append_time(std::string &out, const Time &time) {
  append_digits(out, time.hour, 2);
  out += ':';
  append_digits(out, time.minute, 2);
  if (!time.has_seconds)
    return;
  out += ':';
  append_digits(out, time.second, 2);
  if (time.fraction_digits == 0)
    return;
  out += '.';
  unsigned fraction = time.nanosecond;
  // The fraction is stored in nanoseconds, so unwritten digits are divided away: 120000000 with 3
  // digits becomes 120 and prints as ".120", keeping the written trailing zero.
  for (int drop = 9 - time.fraction_digits; drop > 0; --drop)
    fraction /= 10;
  append_digits(out, fraction, time.fraction_digits);
}

void append_offset(std::string &out, int minutes) {
  if (minutes == 0) {
    out += 'Z';
    return;
  }
  out += minutes < 0 ? '-' : '+';
  // The sign is already written, so hours and minutes are split from the magnitude: -330 gives
  // "-05:30".
  unsigned magnitude = static_cast<unsigned>(minutes < 0 ? -minutes : minutes);
  append_digits(out, magnitude / 60, 2);
  out += ':';
  append_digits(out, magnitude % 60, 2);
}

} // namespace

DateTimeKind DateTime::kind() const {
  if (!date)
    return DateTimeKind::local_time;
  if (!time)
    return DateTimeKind::local_date;
  return offset_minutes ? DateTimeKind::offset_date_time : DateTimeKind::local_date_time;
}

void append_toml_text(std::string &out, const DateTime &value) {
  if (value.date) {
    append_digits(out, value.date->year, 4);
    out += '-';
    append_digits(out, value.date->month, 2);
    out += '-';
    append_digits(out, value.date->day, 2);
    if (value.time)
      out += 'T';
  }
  if (value.time)
    append_time(out, *value.time);
  if (value.offset_minutes)
    append_offset(out, *value.offset_minutes);
}

std::string to_toml_text(const DateTime &value) {
  std::string out;
  append_toml_text(out, value);
  return out;
}

} // namespace toml
