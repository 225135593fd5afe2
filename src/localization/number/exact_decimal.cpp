/*
 * Builds exact decimals from integers and doubles, rounds them and writes them in plain notation.
 * Integers and doubles are both reduced to a digit string plus the position of its first digit,
 * with trailing zeros stripped. Rounding relies on that stripped form to recognize exact ties, and
 * restores it after a carry. Zeros dropped from the digits are not lost: reading a position
 * outside the digits gives 0, and the shown range decides which positions are written.
 */
#include "src/localization/number/exact_decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace zarvo::localization {
namespace {

// The decimal whose digits are the text's, the text being an integer's
// digits without sign.
ExactDecimal from_integer_digits(std::string digits, DecimalSign sign) {
  ExactDecimal decimal;
  decimal.sign = sign;
  // Taken before the zeros are stripped, since it counts them: "1200" gives magnitude 3 and then
  // digits "12".
  const auto magnitude = static_cast<std::int32_t>(digits.size()) - 1;
  while (!digits.empty() && digits.back() == '0') {
    digits.pop_back();
  }
  if (digits.empty()) {
    return decimal; // zero
  }
  decimal.magnitude = magnitude;
  decimal.upper = magnitude;
  decimal.digits = std::move(digits);
  return decimal;
}

void strip_trailing_zeros(ExactDecimal &decimal) {
  while (!decimal.digits.empty() && decimal.digits.back() == '0') {
    decimal.digits.pop_back();
  }
  if (decimal.digits.empty()) {
    decimal.magnitude = 0;
  }
}

// The digit at `position`, 0 outside the significant digits.
int digit_at(const ExactDecimal &decimal, std::int32_t position) {
  if (decimal.is_zero() || position > decimal.magnitude || position < decimal.last_position()) {
    return 0;
  }
  return decimal.digits[static_cast<std::size_t>(decimal.magnitude - position)] - '0';
}

// Expects a digit below `position`. At position -2, 2.675 is a tie after an odd 7 and goes up to
// 2.68, while 2.665 is a tie after an even 6 and stays 2.66.
bool rounds_up(const ExactDecimal &decimal, std::int32_t position) {
  const int dropped = digit_at(decimal, position - 1);
  if (dropped != 5) {
    return dropped > 5;
  }
  // Digits have no trailing zeros, so a later digit means a non-zero one.
  if (decimal.last_position() < position - 1) {
    return true;
  }
  return digit_at(decimal, position) % 2 == 1;
}

// Adds one unit at the position of the last digit of the non-empty digits.
void increment_last(ExactDecimal &decimal) {
  std::string &digits = decimal.digits;
  std::size_t i = digits.size();
  // Nines turn to zeros until a digit can take the carry. If none can, a new leading 1 is added:
  // "999" becomes "1000", one position higher. The caller strips the zeros.
  while (i > 0 && digits[i - 1] == '9') {
    digits[--i] = '0';
  }
  if (i == 0) {
    digits = '1' + digits;
    ++decimal.magnitude;
  } else {
    ++digits[i - 1];
  }
}

} // namespace

std::int32_t ExactDecimal::last_position() const {
  return is_zero() ? 0 : magnitude - static_cast<std::int32_t>(digits.size()) + 1;
}

ExactDecimal decimal_from_integer(std::int64_t value) {
  // Negating in unsigned arithmetic also works for the smallest int64, whose positive counterpart
  // does not fit the signed type.
  const std::uint64_t magnitude =
      value < 0 ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
  ExactDecimal decimal = decimal_from_unsigned(magnitude);
  if (value < 0) {
    decimal.sign = DecimalSign::negative;
  }
  return decimal;
}

ExactDecimal decimal_from_unsigned(std::uint64_t value) {
  return from_integer_digits(std::to_string(value), DecimalSign::none);
}

std::expected<ExactDecimal, NumberFormatError> decimal_from_float(double value) {
  if (!std::isfinite(value)) {
    return std::unexpected(NumberFormatError{NumberFormatError::Kind::NotFinite});
  }
  // The shortest round-trip digits in scientific form: "d.ddde±xx".
  char buffer[64];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                     std::chars_format::scientific);
  if (written.ec != std::errc()) {
    return std::unexpected(NumberFormatError{NumberFormatError::Kind::OutsideDecimalRange});
  }
  const std::string_view text(buffer, written.ptr);
  const std::size_t e = text.find('e');
  std::int32_t exponent = 0;
  const std::string_view exponent_text = text.substr(e + 1);
  // from_chars accepts a minus sign but not a plus, so the plus is skipped.
  const char *begin = exponent_text.data() + (exponent_text.front() == '+' ? 1 : 0);
  std::from_chars(begin, exponent_text.data() + exponent_text.size(), exponent);

  ExactDecimal decimal;
  decimal.sign = std::signbit(value) ? DecimalSign::negative : DecimalSign::none;
  for (const char c : text.substr(0, e)) {
    if (c != '.') {
      decimal.digits += c;
    }
  }
  // The exponent is the position of the first digit: 1234.5 is written "1.2345e+03", giving digits
  // "12345", magnitude 3 and last position -1.
  decimal.magnitude = exponent;
  strip_trailing_zeros(decimal);
  if (!decimal.is_zero()) {
    // The units position is always in range, so 0.0005 is shown from 0 down to -4.
    decimal.upper = std::max(decimal.magnitude, 0);
    decimal.lower = std::min(decimal.last_position(), 0);
  }
  return decimal;
}

void round_half_even(ExactDecimal &decimal, std::int32_t position) {
  if (decimal.is_zero() || decimal.last_position() >= position) {
    return;
  }
  // Decided before the resize, which removes the digits it looks at.
  const bool up = rounds_up(decimal, position);
  const std::int32_t kept = decimal.magnitude - position + 1;
  decimal.digits.resize(static_cast<std::size_t>(std::max(kept, 0)));
  if (up) {
    // No digit was kept, so the result is one unit at `position`: 0.0006 at -3 becomes 0.001.
    if (decimal.digits.empty()) {
      decimal.digits.assign(1, '1');
      decimal.magnitude = position;
    } else {
      increment_last(decimal);
    }
  }
  strip_trailing_zeros(decimal);
  if (!decimal.is_zero()) {
    // 999.5 at position 0 becomes 1000; without a higher `upper`, its leading 1 would not be
    // written.
    decimal.upper = std::max(decimal.upper, decimal.magnitude);
  }
}

std::string plain_text(const ExactDecimal &decimal) {
  std::string out;
  if (decimal.sign == DecimalSign::negative) {
    out += '-';
  } else if (decimal.sign == DecimalSign::positive) {
    out += '+';
  }
  // Clamping both ends to 0 means at least the units digit is written, so a fraction starts with
  // "0.".
  const std::int32_t upper = std::max(decimal.upper, 0);
  const std::int32_t lower = std::min(decimal.lower, 0);
  for (std::int32_t position = upper; position >= lower; --position) {
    if (position == -1) {
      out += '.';
    }
    out += static_cast<char>('0' + digit_at(decimal, position));
  }
  return out;
}

} // namespace zarvo::localization
