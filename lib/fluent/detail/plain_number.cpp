/*
 * Turns a number into plain decimal text without an exponent or grouping, then pads the fraction
 * with zeros up to the requested minimum; NaN and infinities return early, unpadded.
 */
#include "lib/fluent/detail/locale_services.h"

#include <charconv>
#include <cmath>

namespace fluent::detail {

std::string plain_number(const Number &number) {
  if (std::isnan(number.value))
    return "NaN";
  if (std::isinf(number.value))
    return number.value < 0 ? "-inf" : "inf";
  // Fixed notation of a double never needs more than a few hundred bytes.
  char buffer[400];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, number.value, std::chars_format::fixed);
  std::string out(buffer, result.ptr);
  const std::size_t dot = out.find('.');
  const std::size_t shown = dot == std::string::npos ? 0 : out.size() - dot - 1;
  const std::size_t minimum = number.options.minimum_fraction_digits.value_or(0);
  // 1.5 with a minimum of 3 gains two zeros, "1.500"; 2 has no dot, so one goes in first: "2.00"
  // for 2.
  if (shown < minimum) {
    if (dot == std::string::npos)
      out += '.';
    out.append(minimum - shown, '0');
  }
  return out;
}

} // namespace fluent::detail
