/*
 * Answers two questions about a call from its syntax tree alone, without evaluating any value, by
 * looking at which alternative an expression holds.
 */
#include "src/localization/ftl/call_options.h"

namespace zarvo::localization {
namespace {

bool is_number_written(const fluent::InlineExpression &value, std::string_view text) {
  const auto *number = std::get_if<fluent::NumberLiteral>(&value.kind);
  return number != nullptr && number->value == text;
}

} // namespace

bool keeps_default_fraction_digits(const std::vector<fluent::NamedArgument> &named) {
  for (const fluent::NamedArgument &option : named) {
    if (option.name.name == "minimumFractionDigits" && !is_number_written(*option.value, "0")) {
      return false;
    }
    if (option.name.name == "maximumFractionDigits" && !is_number_written(*option.value, "3")) {
      return false;
    }
  }
  // Options with other names, such as useGrouping, have no influence, and an empty list counts as
  // the defaults.
  return true;
}

// The pointer leads into `expression`, so it must not outlive that node.
const std::string *variable_name(const fluent::InlineExpression &expression) {
  const auto *variable = std::get_if<fluent::VariableReference>(&expression.kind);
  return variable != nullptr ? &variable->id.name : nullptr;
}

} // namespace zarvo::localization
