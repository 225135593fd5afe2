/*
 * Implements NUMBER: it copies the number it is given, lets the named arguments it knows and can
 * read overwrite that copy's formatting options, and returns the copy. No text is made here; the
 * options travel with the value.
 */
#include "lib/fluent/builtins.h"

#include <cmath>
#include <limits>

namespace fluent {

namespace {

std::optional<std::uint32_t> whole_number(const Value &value) {
  const Number *number = value.number();
  // Written as !(x >= 0) so that NaN, which fails any such comparison, is turned away too. The
  // range check must precede the cast, which is undefined for values that do not fit.
  if (!number || !(number->value >= 0) ||
      number->value > std::numeric_limits<std::uint32_t>::max() ||
      std::floor(number->value) != number->value)
    return std::nullopt;
  return static_cast<std::uint32_t>(number->value);
}

void apply_option(NumberOptions &options, std::string_view name, const Value &value) {
  if (name == "minimumFractionDigits") {
    if (auto digits = whole_number(value))
      options.minimum_fraction_digits = digits;
  } else if (name == "maximumFractionDigits") {
    if (auto digits = whole_number(value))
      options.maximum_fraction_digits = digits;
  } else if (name == "useGrouping") {
    if (const std::string *text = value.text(); text && (*text == "true" || *text == "false"))
      options.use_grouping = *text == "true";
  }
}

} // namespace

Value number_function(std::span<const Value> positional, const Arguments &named) {
  if (positional.empty() || !positional.front().number())
    return Value();
  // Starts from the argument's own options, so those not named in this call stay as they were.
  Number number = *positional.front().number();
  for (const auto &[name, value] : named)
    apply_option(number.options, name, value);
  return Value(number);
}

} // namespace fluent
