// Integers, floats and date-times. The token is cut out first (the bytes a
// number or date-time can hold), then read strictly.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "lib/ascii/ascii.h"
#include "lib/toml/detail/parser.h"
#include "lib/toml/detail/text.h"

namespace toml::detail {
namespace {

using u128 = unsigned __int128;

// Accepts more than a valid number can hold, so a malformed one such as `1.2.3` is cut out whole
// and the error spans all of it.
bool is_token_char(unsigned char c) {
  return is_bare_key_char(c) || c == '+' || c == '.' || c == ':';
}

// Reads digits of `base` with single underscores between them from
// token[i]; returns the index after them, or npos when the underscores are
// misplaced or no digit stands at i.
std::size_t scan_digits(std::string_view token, std::size_t i, unsigned base) {
  auto is_base_digit = [base](unsigned char c) {
    if (base == 16)
      return ascii::is_hex_digit(c);
    return c >= '0' && c < '0' + base;
  };
  if (i >= token.size() || !is_base_digit(static_cast<unsigned char>(token[i])))
    return std::string_view::npos;
  ++i;
  while (i < token.size()) {
    auto c = static_cast<unsigned char>(token[i]);
    if (c == '_') {
      // The byte before the underscore is already known to be a digit, so only the one after it
      // needs a check: `1_000` passes, `1__0` and `1_` do not.
      if (i + 1 >= token.size() || !is_base_digit(static_cast<unsigned char>(token[i + 1])))
        return std::string_view::npos;
      ++i;
    } else if (!is_base_digit(c)) {
      // Another byte ends the run without an error. The caller decides whether it may stand there,
      // by comparing the index with the token's size or by looking for a `.` or an `e`.
      break;
    }
    ++i;
  }
  return i;
}

bool read_two_digits(std::string_view t, std::size_t i, unsigned &out) {
  // The bounds test comes first, so callers may pass an index at or past the end. `out` is written
  // only on success.
  if (i + 2 > t.size() || !ascii::is_digit(t[i]) || !ascii::is_digit(t[i + 1]))
    return false;
  out = static_cast<unsigned>((t[i] - '0') * 10 + (t[i + 1] - '0'));
  return true;
}

// `month` must be 1 to 12 because it indexes the table; read_date tests the month first and relies
// on the short circuit.
unsigned days_in_month(unsigned year, unsigned month) {
  static constexpr unsigned char days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0))
    return 29;
  return days[month - 1];
}

// The outcome of reading one part of a date-time.
enum class Part { ok, bad_syntax, bad_date, bad_time, bad_offset };

Part read_date(std::string_view t, std::size_t &i, PackedDateTime &out) {
  unsigned century, year, month, day;
  if (!read_two_digits(t, i, century) || !read_two_digits(t, i + 2, year) || i + 4 >= t.size() ||
      t[i + 4] != '-' || !read_two_digits(t, i + 5, month) || i + 7 >= t.size() ||
      t[i + 7] != '-' || !read_two_digits(t, i + 8, day))
    return Part::bad_syntax;
  i += 10;
  // The year is read as two pairs, so 19 and 79 give 1979. February's length depends on it, hence
  // it is known before the day is checked.
  out.year = static_cast<std::uint16_t>(century * 100 + year);
  if (month < 1 || month > 12 || day < 1 || day > days_in_month(out.year, month))
    return Part::bad_date;
  out.month = static_cast<std::uint8_t>(month);
  out.day = static_cast<std::uint8_t>(day);
  out.parts |= 1;
  return Part::ok;
}

Part read_time(std::string_view t, std::size_t &i, PackedDateTime &out) {
  unsigned hour, minute, second = 0;
  if (!read_two_digits(t, i, hour) || i + 2 >= t.size() || t[i + 2] != ':' ||
      !read_two_digits(t, i + 3, minute))
    return Part::bad_syntax;
  i += 5;
  out.parts |= 2;
  // Seconds may be left out, and a fraction is looked for only after them. In `07:32.5` the `.`
  // stays unread and becomes a syntax error later.
  if (i < t.size() && t[i] == ':') {
    if (!read_two_digits(t, i + 1, second))
      return Part::bad_syntax;
    i += 3;
    out.parts |= 4;
    if (i < t.size() && t[i] == '.') {
      ++i;
      if (i >= t.size() || !ascii::is_digit(t[i]))
        return Part::bad_syntax;
      std::uint32_t nanos = 0;
      unsigned digits = 0;
      for (; i < t.size() && ascii::is_digit(t[i]); ++i) {
        // Digits past the ninth are consumed but dropped, which truncates rather than rounds and
        // keeps `nanos` below 10^9, well within 32 bits.
        if (digits < 9) {
          nanos = nanos * 10 + static_cast<std::uint32_t>(t[i] - '0');
          ++digits;
        }
      }
      out.fraction_digits = static_cast<std::uint8_t>(digits);
      // Scales a short fraction up to nanoseconds: `.5` is read as 5 with one digit, then
      // multiplied by ten eight times to give 500000000.
      for (unsigned d = digits; d < 9; ++d)
        nanos *= 10;
      out.nanosecond = nanos;
    }
  }
  // Second 60 is accepted, for leap seconds, whatever the hour and minute are.
  if (hour > 23 || minute > 59 || second > 60)
    return Part::bad_time;
  out.hour = static_cast<std::uint8_t>(hour);
  out.minute = static_cast<std::uint8_t>(minute);
  out.second = static_cast<std::uint8_t>(second);
  return Part::ok;
}

Part read_offset(std::string_view t, std::size_t &i, PackedDateTime &out) {
  // A date and time that end here are local: the offset bit stays clear, which tells them apart
  // from `Z`, where the bit is set and the offset is 0 minutes.
  if (i >= t.size())
    return Part::ok;
  out.parts |= 8;
  if (t[i] == 'Z' || t[i] == 'z') {
    ++i;
    return Part::ok;
  }
  unsigned hours, minutes;
  if ((t[i] != '+' && t[i] != '-') || !read_two_digits(t, i + 1, hours) || i + 3 >= t.size() ||
      t[i + 3] != ':' || !read_two_digits(t, i + 4, minutes))
    return Part::bad_syntax;
  const bool west = t[i] == '-';
  i += 6;
  if (hours > 23 || minutes > 59)
    return Part::bad_offset;
  // The sign applies to hours and minutes together, so `-08:30` becomes -(8 * 60 + 30) = -510.
  int total = static_cast<int>(hours * 60 + minutes);
  out.offset_minutes = static_cast<std::int16_t>(west ? -total : total);
  return Part::ok;
}

// One more than the power of ten of the first significant digit of a decimal
// float ("-0.00123e5" gives -2 + 5 = 3): positive for values of 1 or more,
// which tells an overflow from an underflow.
long leading_power(std::string_view number) {
  if (!number.empty() && number[0] == '-')
    number.remove_prefix(1);
  std::size_t e = number.find_first_of("eE");
  long exponent = 0;
  if (e != std::string_view::npos) {
    std::string_view text = number.substr(e + 1);
    // std::from_chars does not accept a leading `+`.
    if (!text.empty() && text[0] == '+')
      text.remove_prefix(1);
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), exponent);
    // On a range error from_chars leaves `exponent` at 0, so the direction has to come from the
    // sign in the text.
    if (ec == std::errc::result_out_of_range)
      exponent = text[0] == '-' ? -1000000 : 1000000;
    // The bound keeps the sums below far from overflowing a long.
    exponent = std::clamp(exponent, -1000000L, 1000000L);
  }
  std::string_view mantissa = number.substr(0, e);
  // Without a point, the end of the mantissa serves as its position: `123e400` has dot 3 and first
  // 0, giving 3 + 400 = 403.
  std::size_t dot = std::min(mantissa.find('.'), mantissa.size());
  std::size_t first = mantissa.find_first_not_of("0.");
  // A mantissa of zeros has no significant digit. Its value is zero whatever the exponent, so it
  // must never count as an overflow.
  if (first == std::string_view::npos)
    return -1000000;
  if (first < dot)
    return static_cast<long>(dot - first) + exponent;
  // Counts the zeros between the point and the first significant digit: in `0.00123` dot is 1 and
  // first is 4, giving -2.
  return -static_cast<long>(first - dot - 1) + exponent;
}

bool starts_with_digits(std::string_view t, std::size_t count) {
  return t.size() >= count &&
         std::all_of(t.begin(), t.begin() + count, [](char c) { return ascii::is_digit(c); });
}

// A date begins with a four-digit year and "-", a time with a two-digit hour
// and ":". No number can begin either way (a "-" inside a number follows an
// exponent's "e"), so these prefixes settle the kind, and a broken rest of
// the token is reported as a broken date-time.
bool looks_like_date(std::string_view t) {
  return starts_with_digits(t, 4) && t.size() >= 5 && t[4] == '-';
}

bool looks_like_time(std::string_view t) {
  return starts_with_digits(t, 2) && t.size() >= 3 && t[2] == ':';
}

} // namespace

// Cuts out the token, then picks a reader by its shape alone. The reader must consume the whole
// token and builds the node; the cursor is already past the token by then.
bool Parser::parse_number_or_date_time() {
  const std::uint32_t start = pos_;
  while (pos_ < end_ && is_token_char(static_cast<unsigned char>(text_[pos_])))
    ++pos_;
  // A space may stand between a date and a time.
  if (pos_ - start == 10 && peek() == ' ' && peek(1) >= 0 && ascii::is_digit(peek(1)) &&
      peek(2) >= 0 && ascii::is_digit(peek(2)) && peek(3) == ':' &&
      looks_like_date(text_.substr(start, 10))) {
    // The space is taken only when two digits and a colon follow it, so in `1979-05-27 # note` the
    // token ends with the date.
    ++pos_;
    while (pos_ < end_ && is_token_char(static_cast<unsigned char>(text_[pos_])))
      ++pos_;
  }
  std::string_view token = text_.substr(start, pos_ - start);
  // The code below and the readers look at token[0] without a check of their own.
  if (token.empty())
    return fail_at("expected a value", start);
  if (looks_like_date(token) || looks_like_time(token))
    return parse_date_time(token, start);
  std::string_view unsigned_part = token;
  if (token[0] == '+' || token[0] == '-')
    unsigned_part.remove_prefix(1);
  if (unsigned_part == "inf" || unsigned_part == "nan")
    return parse_float(token, start);
  // Tested before the search for an exponent, because `0x1e5` holds an `e` and would otherwise be
  // read as a float.
  if (unsigned_part.size() >= 2 && unsigned_part[0] == '0' &&
      (unsigned_part[1] == 'x' || unsigned_part[1] == 'o' || unsigned_part[1] == 'b'))
    return parse_integer(token, start);
  if (unsigned_part.find_first_of(".eE") != std::string_view::npos)
    return parse_float(token, start);
  // Words that merely start like a value, such as `info`, also end up here and fail as invalid
  // numbers for want of a digit.
  return parse_integer(token, start);
}

bool Parser::make_integer(unsigned __int128 magnitude, bool negative, Span span) {
  Node node{};
  node.kind = Kind::integer;
  node.span = span;
  node.payload.magnitude.low = static_cast<std::uint64_t>(magnitude);
  node.payload.magnitude.high = static_cast<std::uint64_t>(magnitude >> 64);
  // Zero is never flagged negative, so `-0` and `0` make the same node.
  node.flags = negative && magnitude != 0 ? 1 : 0;
  value_ = tree_.add_node(node);
  return true;
}

// Integers run from -2^127 to 2^128 - 1. The sign is kept apart from the magnitude, which is built
// up as an unsigned 128-bit number.
bool Parser::parse_integer(std::string_view token, std::uint32_t start) {
  const Span span{start, start + static_cast<std::uint32_t>(token.size())};
  const bool signed_token = token[0] == '+' || token[0] == '-';
  const bool negative = token[0] == '-';
  std::size_t i = signed_token ? 1 : 0;
  unsigned base = 10;
  if (token.size() >= i + 2 && token[i] == '0' &&
      (token[i + 1] == 'x' || token[i + 1] == 'o' || token[i + 1] == 'b')) {
    if (signed_token)
      return fail("a sign is not allowed before a hexadecimal, octal or binary integer", span);
    base = token[i + 1] == 'x' ? 16 : token[i + 1] == 'o' ? 8 : 2;
    i += 2;
  }
  std::size_t digits_end = scan_digits(token, i, base);
  // Catches both npos and a valid run of digits that stops short of the token's end.
  if (digits_end != token.size())
    return fail("invalid number", span);
  // Only decimals are held to this: `0` passes, `007` and `0_1` fail, `0x00FF` is fine.
  if (base == 10 && token[i] == '0' && digits_end > i + 1)
    return fail("leading zeros are not allowed", span);
  u128 magnitude = 0;
  const u128 limit = ~u128{0};
  for (; i < digits_end; ++i) {
    if (token[i] == '_')
      continue;
    unsigned digit = static_cast<unsigned>(ascii::hex_value(token[i]));
    // Tests before multiplying, since unsigned arithmetic would wrap silently. With a limit of 255
    // and base 10, 25 followed by 5 passes as 25 <= 250 / 10, while 25 followed by 6 fails as 25 >
    // 249 / 10 = 24.
    if (magnitude > (limit - digit) / base)
      return fail("integer number overflowed", span);
    magnitude = magnitude * base + digit;
  }
  // The lowest value, -2^127, is itself allowed, hence `>` and not `>=`.
  if (negative && magnitude > (u128{1} << 127))
    return fail("integer number overflowed", span);
  return make_integer(magnitude, negative, span);
}

// Checks the grammar by hand before converting, because from_chars would take forms such as `1.`
// and knows nothing of underscores.
bool Parser::parse_float(std::string_view token, std::uint32_t start) {
  const Span span{start, start + static_cast<std::uint32_t>(token.size())};
  Node node{};
  node.kind = Kind::floating;
  node.span = span;
  const bool negative = token[0] == '-';
  std::size_t i = token[0] == '+' || token[0] == '-' ? 1 : 0;
  std::string_view rest = token.substr(i);
  if (rest == "inf" || rest == "nan") {
    double v = rest == "inf" ? std::numeric_limits<double>::infinity()
                             : std::numeric_limits<double>::quiet_NaN();
    node.payload.number = negative ? -v : v;
    value_ = tree_.add_node(node);
    return true;
  }
  // Integer part, then a fraction and/or an exponent.
  std::size_t int_end = scan_digits(token, i, 10);
  if (int_end == std::string_view::npos)
    return fail("invalid number", span);
  // Applies to the integer part alone: `03.14` fails, while `0.5` and `1e06` pass.
  if (token[i] == '0' && int_end > i + 1)
    return fail("leading zeros are not allowed", span);
  std::size_t j = int_end;
  if (j < token.size() && token[j] == '.') {
    j = scan_digits(token, j + 1, 10);
    if (j == std::string_view::npos)
      return fail("invalid number", span);
  }
  if (j < token.size() && (token[j] == 'e' || token[j] == 'E')) {
    ++j;
    if (j < token.size() && (token[j] == '+' || token[j] == '-'))
      ++j;
    j = scan_digits(token, j, 10);
    if (j == std::string_view::npos)
      return fail("invalid number", span);
  }
  if (j != token.size())
    return fail("invalid number", span);
  // Strings decode into the same buffer, but keep_buffer copies their text to the arena, so
  // clearing it here harms no earlier value.
  buffer_.clear();
  // Starting at 0 keeps a `-`; starting at i drops a `+`, which from_chars would refuse.
  // `+1_000.5` becomes `1000.5`.
  for (std::size_t k = negative ? 0 : i; k < token.size(); ++k) {
    if (token[k] != '_')
      buffer_ += token[k];
  }
  double value = 0;
  auto result = std::from_chars(buffer_.data(), buffer_.data() + buffer_.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // Too large overflows; too small is read as zero.
    if (leading_power(buffer_) > 0)
      return fail("floating-point number overflowed", span);
    // The sign survives underflow: `-1e-400` is read as -0.0.
    value = negative ? -0.0 : 0.0;
  } else if (result.ec != std::errc() || result.ptr != buffer_.data() + buffer_.size()) {
    return fail("invalid number", span);
  }
  node.payload.number = value;
  value_ = tree_.add_node(node);
  return true;
}

bool Parser::parse_date_time(std::string_view token, std::uint32_t start) {
  const Span span{start, start + static_cast<std::uint32_t>(token.size())};
  Node node{};
  node.kind = Kind::date_time;
  node.span = span;
  PackedDateTime &value = node.payload.date_time;
  // Zeroes the fields first, so a part that the token lacks reads as 0 and has its bit clear in
  // `parts`.
  value = PackedDateTime{};
  std::size_t i = 0;
  Part part = Part::ok;
  if (looks_like_date(token)) {
    part = read_date(token, i, value);
    // A token that ends after the date is a complete local date.
    if (part == Part::ok && i < token.size()) {
      if (token[i] != 'T' && token[i] != 't' && token[i] != ' ')
        part = Part::bad_syntax;
      else if (++i, (part = read_time(token, i, value)) == Part::ok)
        part = read_offset(token, i, value);
    }
  } else {
    // No offset is read after a bare time, so the `Z` in `07:32:00Z` is left over and fails the
    // length test below.
    part = read_time(token, i, value);
  }
  if (part == Part::ok && i != token.size())
    part = Part::bad_syntax;
  switch (part) {
  case Part::ok:
    break;
  case Part::bad_syntax:
    return fail("invalid date-time", span);
  case Part::bad_date:
    return fail("invalid date: no such day", span);
  case Part::bad_time:
    return fail("invalid time: hour, minute or second out of range", span);
  case Part::bad_offset:
    return fail("invalid time offset", span);
  }
  value_ = tree_.add_node(node);
  return true;
}

} // namespace toml::detail
