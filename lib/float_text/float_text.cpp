/*
 * Formats a double without an exponent by taking its shortest scientific form apart into sign,
 * digits and exponent, then placing the point or padding with zeros.
 */
#include "lib/float_text/float_text.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace float_text {

std::string plain_decimal(double x) {
  if (std::isnan(x))
    return "NaN";
  if (std::isinf(x))
    return x < 0 ? "-inf" : "inf";
  // Scientific notation without a precision gives the shortest round-trip
  // digits ("-1.25e+23"); fixed notation would spell out every binary digit
  // of a large value.
  char buffer[48];
  const auto written =
      std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific);
  std::string_view text(buffer, written.ptr);
  std::string out;
  if (text.front() == '-') {
    out += '-';
    text.remove_prefix(1);
  }
  const std::size_t e = text.find('e');
  std::string digits;
  for (const char c : text.substr(0, e))
    if (c != '.')
      digits += c;
  std::string_view exponent_text = text.substr(e + 1);
  // std::from_chars accepts a leading '-' but not a '+'.
  if (exponent_text.front() == '+')
    exponent_text.remove_prefix(1);
  int exponent = 0;
  std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);

  if (exponent < 0) {
    out += "0.";
    // For 1.5e-03 this adds two zeros, giving "0.0015".
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    return out + digits;
  }
  // The number of digits before the point: 1.25e+23 needs 24, so "125" gets 21 zeros, while
  // 2.5e+00 needs 1 and splits into "2.5".
  const auto whole = static_cast<std::size_t>(exponent) + 1;
  if (digits.size() <= whole) {
    out += digits;
    out.append(whole - digits.size(), '0');
    return out;
  }
  return out + digits.substr(0, whole) + '.' + digits.substr(whole);
}

} // namespace float_text
