/*
 * Turns a written TeX dimension into CSS text. css_length trims the text, splits off the last two
 * characters as the unit, reads the rest as a plain decimal and hands the value to format_number.
 * Malformed numbers and unknown units both give an empty result, so callers have one failure to
 * check.
 */
#include "lib/texmath/detail/dimension.h"

#include <array>
#include <charconv>
#include <cmath>

namespace texmath::detail {
namespace {

std::string_view trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ')
    text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ')
    text.remove_suffix(1);
  return text;
}

// Shortest decimal form with at most four decimals: "0.1667", "2", "-0.5".
std::string format_number(double value) {
  // The largest double has 309 digits before the point; with sign, point and four decimals that is
  // 315 characters, so the conversion fits.
  std::array<char, 400> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::fixed, 4);
  std::string text(buffer.data(), result.ptr);
  // Four decimals guarantee a point, so stripping stops there: "10.0000" becomes "10." and then
  // "10", not "1".
  while (text.back() == '0')
    text.pop_back();
  if (text.back() == '.')
    text.pop_back();
  // Small negative values round to "-0.0000", which the stripping reduces to "-0".
  return text == "-0" ? "0" : text;
}

} // namespace

std::optional<std::string> css_length(std::string_view dimension) {
  dimension = trim(dimension);
  if (dimension.size() < 3)
    return std::nullopt;
  std::string_view unit = dimension.substr(dimension.size() - 2);
  std::string_view number = trim(dimension.substr(0, dimension.size() - 2));
  // std::from_chars accepts a minus sign but no plus sign.
  if (!number.empty() && number.front() == '+')
    number.remove_prefix(1);
  const bool has_digit = number.find_first_of("0123456789") != std::string_view::npos;
  if (!has_digit || number.find_first_not_of("-0123456789.") != std::string_view::npos)
    return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value,
                                            std::chars_format::fixed);
  // Parsing "1.2.3" stops at the second point, so the end must be compared too.
  if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value))
    return std::nullopt;
  // Math units are eighteenths of an em; big points are CSS points.
  if (unit == "mu")
    return format_number(value / 18) + "em";
  if (unit == "bp")
    return format_number(value) + "pt";
  for (std::string_view css : {"em", "ex", "pt", "px", "cm", "mm", "in", "pc"})
    if (unit == css)
      return format_number(value) + std::string(unit);
  return std::nullopt;
}

} // namespace texmath::detail
