// pluralize.
#include "vexa/src/filters/text_filters.h"

namespace vexa::filters {
// Both keyword arguments are read before the input is tested, so a badly typed `singular` or
// `plural` is reported ahead of a non-integer input.
Result pluralize(const Value &input, Kwargs kwargs, const VmState &) {
  auto singular = get_str_kwarg(kwargs, "singular");
  if (!singular)
    return std::unexpected(std::move(singular).error());
  auto plural = get_str_kwarg(kwargs, "plural");
  if (!plural)
    return std::unexpected(std::move(plural).error());
  const auto number = integer_as_i128(input);
  if (!number)
    return std::unexpected(make_msg_error("pluralize filter requires an integer, got `" +
                                          std::string(kind_name(input)) + "`"));
  // Minus one is singular as well, zero is not. With no arguments 1 and -1 give an empty ending, 0
  // and 2 give "s".
  const bool one = *number == 1 || *number == -1;
  return Value::from_string(one ? singular->value_or("") : plural->value_or("s"));
}

} // namespace vexa::filters
