/*
 * Converts a parsed TOML tree to a StructuredValue by recursion: the Value overload dispatches on
 * the kind, and arrays and tables call back into the overloads for their children. Integers are
 * the one source of errors; the first that does not fit stops the conversion and is passed up
 * unchanged, still with its own span.
 */
#include "src/structured/from_toml.h"

#include <cmath>

namespace zarvo::structured {
namespace {

using Converted = std::expected<StructuredValue, toml::Error>;

Converted from_integer(const toml::Value &value) {
  const toml::Integer integer = value.as_integer();
  if (integer.negative) {
    // Zero and up try the unsigned range, negatives the signed one. So -1 is stored signed,
    // 9223372036854775808 still fits as unsigned, and 18446744073709551616 falls through to the
    // error, as does a negative below the signed minimum.
    if (const auto signed_value = integer.to_i64()) {
      return StructuredValue(*signed_value);
    }
  } else if (const auto unsigned_value = integer.to_u64()) {
    return StructuredValue(*unsigned_value);
  }
  return std::unexpected(toml::Error{
      "integer " + toml::to_decimal(integer) + " does not fit in a 64-bit integer", value.span()});
}

StructuredValue from_float(double number) {
  // A default-constructed StructuredValue is the null that stands for nan and the infinities.
  return std::isfinite(number) ? StructuredValue(number) : StructuredValue();
}

StructuredValue from_date_time(const toml::DateTime &date_time) {
  StructuredValue::Object object;
  object.push_back({std::string(toml_datetime_key), toml::to_toml_text(date_time)});
  return StructuredValue(std::move(object));
}

Converted from_array(const toml::Array &array) {
  StructuredValue::Array elements;
  elements.reserve(array.size());
  for (const toml::Value element : array) {
    auto converted = structured_from_toml(element);
    // Elements converted so far are discarded, so no partial array reaches the caller.
    if (!converted) {
      return converted;
    }
    elements.push_back(std::move(*converted));
  }
  return StructuredValue(std::move(elements));
}

} // namespace

Converted structured_from_toml(const toml::Table &table) {
  StructuredValue::Object members;
  members.reserve(table.size());
  // Visited in key order, so the object is built already sorted.
  for (const toml::Member member : table) {
    auto converted = structured_from_toml(member.value);
    if (!converted) {
      return converted;
    }
    members.push_back({std::string(member.key), std::move(*converted)});
  }
  return StructuredValue(std::move(members));
}

Converted structured_from_toml(const toml::Value &value) {
  switch (value.kind()) {
  case toml::Kind::string:
    return StructuredValue(std::string(value.as_string()));
  case toml::Kind::integer:
    return from_integer(value);
  case toml::Kind::floating:
    return from_float(value.as_float());
  case toml::Kind::boolean:
    return StructuredValue(value.as_boolean());
  case toml::Kind::date_time:
    return from_date_time(value.as_date_time());
  case toml::Kind::array:
    return from_array(value.as_array());
  case toml::Kind::table:
    return structured_from_toml(value.as_table());
  }
  // Reached only if kind() returns something outside the cases above.
  return StructuredValue();
}

} // namespace zarvo::structured
