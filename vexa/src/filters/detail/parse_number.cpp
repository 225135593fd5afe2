/*
 * Turns text into a double or a signed 128-bit integer, giving an empty optional unless the whole
 * text matches. Floats pass a grammar check before std::from_chars converts them, and a second
 * look at the digits picks infinity or zero when the value leaves the double range. Integers are
 * built digit by digit, with an overflow test before each step. Neither parser trims white space,
 * so that is left to the caller.
 */
#include "vexa/src/filters/detail/parse_number.h"

#include "lib/ascii/ascii.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace vexa::filters::detail {
namespace {

std::size_t skip_digits(std::string_view text, std::size_t pos) {
  while (pos < text.size() && ascii::is_digit(text[pos]))
    ++pos;
  return pos;
}

// Whether `text` (without sign) is digits, point, fraction and exponent as
// the grammar says.
bool is_decimal(std::string_view text) {
  const std::size_t integer_end = skip_digits(text, 0);
  std::size_t pos = integer_end;
  std::size_t fraction_digits = 0;
  if (pos < text.size() && text[pos] == '.') {
    const std::size_t fraction_end = skip_digits(text, pos + 1);
    fraction_digits = fraction_end - pos - 1;
    pos = fraction_end;
  }
  // "5." and ".5" both pass, while "." and "e5" have no digit on either side and are refused.
  if (integer_end == 0 && fraction_digits == 0)
    return false;
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    ++pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
      ++pos;
    const std::size_t exponent_end = skip_digits(text, pos);
    // An exponent mark needs at least one digit after it, so "1e" and "1e+" are refused.
    if (exponent_end == pos)
      return false;
    pos = exponent_end;
  }
  return pos == text.size();
}

// For a decimal out of the double range: whether it is too large rather
// than too small. The value is 0.d... x 10^(integer digits - leading zero
// digits + exponent), d the first significant digit.
bool is_too_large(std::string_view text) {
  const std::size_t e = text.find_first_of("eE");
  const std::string_view mantissa = text.substr(0, e);
  // For 0.001e400 the point is at 1 and there are three leading zeros, so the sum is 1 - 3 + 400 =
  // 398 and the value is too large. For 1e-400 it is 1 - 0 - 400 = -399, too small.
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  long long leading_zeros = 0;
  for (char c : mantissa) {
    if (c == '.')
      continue;
    if (c != '0')
      break;
    ++leading_zeros;
  }
  long long exponent = 0;
  if (e != std::string_view::npos) {
    std::string_view digits = text.substr(e + 1);
    const bool negative = digits.starts_with('-');
    if (digits.starts_with('+') || negative)
      digits.remove_prefix(1);
    // An exponent too long for 64 bits counts only by its sign.
    if (std::from_chars(digits.data(), digits.data() + digits.size(), exponent).ec != std::errc{})
      exponent = std::numeric_limits<long long>::max() / 2;
    if (negative)
      exponent = -exponent;
  }
  return static_cast<long long>(point) - leading_zeros + exponent > 0;
}

} // namespace

std::optional<double> parse_decimal_float(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  const double sign = negative ? -1.0 : 1.0;
  if (ascii::equal_ignoring_case(text, "inf") || ascii::equal_ignoring_case(text, "infinity"))
    return sign * std::numeric_limits<double>::infinity();
  if (ascii::equal_ignoring_case(text, "nan"))
    return std::copysign(std::numeric_limits<double>::quiet_NaN(), sign);
  // std::from_chars stops at the first character it cannot use and would accept the front of "1x",
  // so the whole text is checked first. A second sign, as in "+-1", also fails here.
  if (!is_decimal(text))
    return std::nullopt;
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec == std::errc::result_out_of_range)
    value = is_too_large(text) ? std::numeric_limits<double>::infinity() : 0.0;
  else if (result.ec != std::errc{})
    return std::nullopt;
  return sign * value;
}

std::optional<__int128> parse_integer(std::string_view text, unsigned base) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty())
    return std::nullopt;
  // Accumulate negatively so that the smallest i128 reads too.
  constexpr __int128 min = -static_cast<__int128>(~static_cast<unsigned __int128>(0) >> 1) - 1;
  __int128 value = 0;
  for (char c : text) {
    unsigned digit;
    if (ascii::is_digit(c))
      digit = static_cast<unsigned>(c - '0');
    else if (ascii::is_letter(c))
      digit = static_cast<unsigned>(ascii::to_lower(c) - 'a' + 10);
    else
      return std::nullopt;
    if (digit >= base)
      return std::nullopt;
    // The division truncates towards zero, which makes it the exact lower bound for value. In base
    // 10 with 8-bit limits, -12 may take the digit 8 (-120 / 10 = -12, result -128) but not 9
    // (-119 / 10 = -11).
    if (value < (min + digit) / base)
      return std::nullopt;
    value = value * base - digit;
  }
  if (!negative) {
    // The smallest value has no positive counterpart, so 2^127 without a minus sign is refused.
    if (value == min)
      return std::nullopt;
    return -value;
  }
  return value;
}

} // namespace vexa::filters::detail
