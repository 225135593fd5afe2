/*
 * Walks the syntax tree of a Fluent resource and refuses the first function call that breaks the
 * program's rules. Each placeable is followed down through selections, term arguments and call
 * arguments, carrying along the variable of the enclosing selection, if there is one. Calls are
 * matched with their places in the text through the shared FunctionCallSites, which hands out each
 * site once and only moves forward. The walk must therefore visit calls in text order and take a
 * site for each one, or later failures would point at the wrong occurrence.
 */
#include "src/localization/ftl/detail/function_checks.h"

#include "lib/ascii/ascii.h"
#include "src/localization/ftl/call_options.h"
#include "src/localization/number/number_format_options.h"

#include <algorithm>
#include <set>

namespace zarvo::localization::ftl::detail {
namespace {

using Failure = std::optional<CheckFailure>;

constexpr std::string_view datetime_styles_message =
    "DATETIME() styles must be the string literal \"short\", \"medium\", or \"long\"";

// The value of a fraction-digit option: "+" then decimal digits, 0 to 32768.
std::optional<std::uint16_t> fraction_digits(const fluent::InlineExpression &value) {
  const auto *number = std::get_if<fluent::NumberLiteral>(&value.kind);
  if (number == nullptr) {
    return std::nullopt;
  }
  std::string_view text = number->value;
  if (text.starts_with('+')) {
    text.remove_prefix(1);
  }
  // A "-" sign or a decimal point fails here, so "-1" and "1.0" are refused, while "007" is read
  // as 7.
  if (text.empty() || !std::ranges::all_of(text, [](char c) { return ascii::is_digit(c); })) {
    return std::nullopt;
  }
  std::uint32_t digits = 0;
  for (const char c : text) {
    // Capping keeps a long number from wrapping round: 4294967297 would otherwise become 1 in 32
    // bits and be accepted. The cap of 99999 lies above the limit, so a capped value is refused
    // below.
    digits = std::min<std::uint32_t>(digits * 10 + static_cast<std::uint32_t>(c - '0'), 99999);
  }
  if (digits > max_fraction_digits) {
    return std::nullopt;
  }
  return static_cast<std::uint16_t>(digits);
}

// The value must be a quoted string that equals one of `accepted` exactly; a number, a variable or
// different letter case does not match.
bool is_string_written(const fluent::InlineExpression &value,
                       std::initializer_list<std::string_view> accepted) {
  const auto *string = std::get_if<fluent::StringLiteral>(&value.kind);
  return string != nullptr && std::ranges::find(accepted, string->value) != accepted.end();
}

// Carries the walk over the tree. A null `selector` means that no selected variable restricts the
// calls below; otherwise it points at a name inside the tree. An empty Failure means the part was
// accepted, and the first refusal is passed straight up. The checker keeps a reference to the
// sites, which must outlive it.
class FunctionChecker {
public:
  explicit FunctionChecker(FunctionCallSites &sites) : sites_(sites) {}

  Failure pattern(const fluent::Pattern &pattern, const std::string *selector) {
    for (const fluent::PatternElement &element : pattern.elements) {
      if (const auto *placeable = std::get_if<fluent::Placeable>(&element)) {
        if (Failure failure = expression(*placeable->expression, selector)) {
          return failure;
        }
      }
    }
    return std::nullopt;
  }

  // A placeable's content under the variable of the enclosing selection.
  Failure expression(const fluent::Expression &expression, const std::string *selector) {
    if (const auto *inline_expression = std::get_if<fluent::InlineExpression>(&expression.kind)) {
      return inline_call(*inline_expression, selector);
    }
    const auto &select = std::get<fluent::SelectExpression>(expression.kind);
    // The selector is checked outside its own rule, so NUMBER($count, minimumFractionDigits: 1)
    // may itself be selected on.
    if (Failure failure = inline_call(select.selector, nullptr)) {
      return failure;
    }
    // This replaces the outer variable rather than adding to it. A selection on a call or literal
    // gives null, which lifts the restriction for its variants.
    const std::string *variable = variable_name(select.selector);
    for (const fluent::Variant &variant : select.variants) {
      if (Failure failure = pattern(variant.value, variable)) {
        return failure;
      }
    }
    return std::nullopt;
  }

private:
  // Literals, variables and message references hold no call to check here; a referenced message is
  // not followed.
  Failure inline_call(const fluent::InlineExpression &expression, const std::string *selector) {
    if (const auto *term = std::get_if<fluent::TermReference>(&expression.kind)) {
      return term->arguments ? arguments(*term->arguments, selector) : std::nullopt;
    }
    if (const auto *placeable = std::get_if<fluent::Placeable>(&expression.kind)) {
      return this->expression(*placeable->expression, selector);
    }
    if (const auto *call = std::get_if<fluent::FunctionReference>(&expression.kind)) {
      return function(*call, selector);
    }
    return std::nullopt;
  }

  // Positional arguments come before named ones in Fluent's syntax, so this order is also the text
  // order that the sites rely on.
  Failure arguments(const fluent::CallArguments &arguments, const std::string *selector) {
    for (const fluent::InlineExpression &argument : arguments.positional) {
      if (Failure failure = inline_call(argument, selector)) {
        return failure;
      }
    }
    for (const fluent::NamedArgument &argument : arguments.named) {
      if (Failure failure = inline_call(*argument.value, selector)) {
        return failure;
      }
    }
    return std::nullopt;
  }

  Failure function(const fluent::FunctionReference &call, const std::string *selector) {
    // The site is taken before the call is judged or its arguments are visited: in
    // NUMBER(PLATFORM()) the outer name comes first in the text, and an accepted call must use up
    // its site too.
    const fluent::Span span = sites_.take(call.id.name);
    const auto refuse = [&](std::string message) { return CheckFailure{std::move(message), span}; };
    if (call.id.name == "DATETIME") {
      if (auto message = datetime_problem(call.arguments)) {
        return refuse(std::move(*message));
      }
      return arguments(call.arguments, nullptr);
    }
    if (call.id.name == "NUMBER") {
      if (auto message = number_problem(call.arguments)) {
        return refuse(std::move(*message));
      }
      if (Failure failure = arguments(call.arguments, nullptr)) {
        return failure;
      }
      const std::string *shown = variable_name(call.arguments.positional.front());
      // Inside a selection on $count, NUMBER($count, minimumFractionDigits: 1) is refused, but the
      // same call on $other passes. Showing 1 as 1.0 would ask for another English plural form
      // than the one chosen for $count itself.
      if (selector != nullptr && shown != nullptr && *shown == *selector &&
          !keeps_default_fraction_digits(call.arguments.named)) {
        return refuse("NUMBER() for a plural selector must use the default fraction-digit policy");
      }
      return std::nullopt;
    }
    return refuse("unknown Fluent function " + call.id.name +
                  "; Zarvo currently provides NUMBER() and DATETIME()");
  }

  static std::optional<std::string> datetime_problem(const fluent::CallArguments &arguments) {
    if (arguments.positional.size() != 1) {
      return "DATETIME() requires exactly one value argument";
    }
    if (variable_name(arguments.positional.front()) == nullptr) {
      return "DATETIME() requires a variable value argument";
    }
    if (arguments.named.empty()) {
      return "DATETIME() requires dateStyle or timeStyle";
    }
    std::set<std::string_view> seen;
    for (const fluent::NamedArgument &option : arguments.named) {
      const std::string &name = option.name.name;
      if (name != "dateStyle" && name != "timeStyle") {
        return "DATETIME() supports only dateStyle and timeStyle options";
      }
      if (!seen.insert(name).second) {
        return "DATETIME() cannot repeat a style option";
      }
      if (!is_string_written(*option.value, {"short", "medium", "long"})) {
        return std::string(datetime_styles_message);
      }
    }
    return std::nullopt;
  }

  static std::optional<std::string> number_problem(const fluent::CallArguments &arguments) {
    if (arguments.positional.size() != 1) {
      return "invalid NUMBER() call";
    }
    std::optional<std::uint16_t> minimum;
    std::optional<std::uint16_t> maximum;
    for (const fluent::NamedArgument &option : arguments.named) {
      const std::string &name = option.name.name;
      if (name == "minimumFractionDigits" || name == "maximumFractionDigits") {
        // Each value is checked on its own here; how the two relate is checked once both are
        // known, after the loop.
        const auto digits = fraction_digits(*option.value);
        if (!digits) {
          return name + " must be a supported non-negative integer";
        }
        (name == "minimumFractionDigits" ? minimum : maximum) = digits;
      } else if (name == "useGrouping") {
        if (!is_string_written(*option.value, {"true", "false"})) {
          return "useGrouping must be the string literal \"true\" or \"false\"";
        }
      } else {
        return "NUMBER() supports only useGrouping, minimumFractionDigits, and "
               "maximumFractionDigits";
      }
    }
    const auto checked = check_number_options(std::nullopt, minimum, maximum,
                                              {"minimumFractionDigits", "maximumFractionDigits"});
    if (checked) {
      return std::nullopt;
    }
    const NumberFormatError &error = checked.error();
    if (error.kind == NumberFormatError::Kind::MinimumAboveDefaultMaximum) {
      const std::string low = std::to_string(error.minimum);
      return "minimumFractionDigits=" + low + " requires maximumFractionDigits of at least " + low +
             "; the omitted maximum defaults to " + std::to_string(error.default_maximum);
    }
    return error.text();
  }

  FunctionCallSites &sites_;
};

// The value, then the attributes, of a message or term.
template <class Entry> Failure check_entry(FunctionChecker &checker, const Entry &entry) {
  // A message may consist of attributes alone, so its value is optional; a term always has one.
  if constexpr (std::is_same_v<Entry, fluent::Message>) {
    if (entry.value) {
      if (Failure failure = checker.pattern(*entry.value, nullptr)) {
        return failure;
      }
    }
  } else {
    if (Failure failure = checker.pattern(entry.value, nullptr)) {
      return failure;
    }
  }
  for (const fluent::Attribute &attribute : entry.attributes) {
    if (Failure failure = checker.pattern(attribute.value, nullptr)) {
      return failure;
    }
  }
  return std::nullopt;
}

} // namespace

std::optional<CheckFailure> check_resource_functions(const fluent::Resource &resource,
                                                     FunctionCallSites &sites) {
  // One checker and one set of sites serve the whole resource, so the position in the text carries
  // over from entry to entry.
  FunctionChecker checker(sites);
  for (const fluent::Entry &entry : resource.body) {
    Failure failure;
    if (const auto *message = std::get_if<fluent::Message>(&entry)) {
      failure = check_entry(checker, *message);
    } else if (const auto *term = std::get_if<fluent::Term>(&entry)) {
      failure = check_entry(checker, *term);
    }
    if (failure) {
      return failure;
    }
  }
  return std::nullopt;
}

} // namespace zarvo::localization::ftl::detail
