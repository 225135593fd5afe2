/*
 * Turns TOML values and lists of allowed names into the phrases of reading errors. describe_found
 * picks the wording by the kind of the value and hands numbers to describe_integer and
 * describe_float, while expected_names words the other half of a message. No function keeps state
 * or fails on a kind it does not list.
 */
#include "src/config/parse/found.h"

#include "lib/float_text/float_text.h"
#include "lib/quoted_form/quoted_form.h"

#include <cmath>

namespace zarvo::config {

std::string describe_integer(const toml::Integer &value) {
  std::string text = "integer `" + toml::to_decimal(value) + "`";
  switch (value.integer_class()) {
  case toml::IntegerClass::i64:
  case toml::IntegerClass::u64:
    return text;
  case toml::IntegerClass::i128:
    return text + " as i128";
  case toml::IntegerClass::u128:
    return text + " as u128";
  }
  return text;
}

std::string describe_float(double value) {
  std::string text = float_text::plain_decimal(value);
  // A whole number such as 2 prints without a dot and becomes `2.0`, so it cannot be mistaken for
  // an integer. The finite test keeps `inf` and `NaN` from gaining the suffix.
  if (std::isfinite(value) && text.find('.') == std::string::npos) {
    text += ".0";
  }
  return text;
}

std::string describe_found(const toml::Value &value) {
  switch (value.kind()) {
  case toml::Kind::string:
    return "string " + quoted_form::controls_only(value.as_string());
  case toml::Kind::integer:
    return describe_integer(value.as_integer());
  case toml::Kind::floating:
    return "floating point `" + describe_float(value.as_float()) + "`";
  case toml::Kind::boolean:
    return value.as_boolean() ? "boolean `true`" : "boolean `false`";
  case toml::Kind::array:
    return "sequence";
  case toml::Kind::table:
  // A date-time shares the wording of a table, so a message does not tell the two apart.
  case toml::Kind::date_time:
    return "map";
  }
  return "map";
}

std::string expected_names(std::span<const std::string_view> names) {
  auto quoted = [](std::string_view name) { return "`" + std::string(name) + "`"; };
  if (names.size() == 1) {
    return quoted(names[0]);
  }
  if (names.size() == 2) {
    return quoted(names[0]) + " or " + quoted(names[1]);
  }
  // Three or more names come here, and so would an empty list, which yields just the words "one of
  // ".
  std::string out = "one of ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) {
      out += ", ";
    }
    out += quoted(names[i]);
  }
  return out;
}

} // namespace zarvo::config
