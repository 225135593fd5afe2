/*
 * Converts between declared parameter types and their names, and decides which value kinds each
 * type takes. Both name conversions go through one table indexed by the enum's numeric value. The
 * check on a whole value lets none through and leaves the rest to the check on its kind, and the
 * same integer test that drives this check also groups the integer widths when a default's kind is
 * named in a message.
 */
#include "vexa/src/parsing/component_definition.h"

#include <array>

namespace vexa {
namespace {

// The order must follow the ParameterType enumerators, because the position is the enum value:
// "number" sits at index 4, which is ParameterType::Number.
constexpr std::array<std::string_view, 8> type_names = {"string", "bool",  "integer", "float",
                                                        "number", "array", "map",     "bytes"};

bool is_integer_kind(ValueKind kind) {
  return kind == ValueKind::U64 || kind == ValueKind::I64 || kind == ValueKind::U128 ||
         kind == ValueKind::I128;
}

} // namespace

std::string_view parameter_type_name(ParameterType type) {
  return type_names[static_cast<std::size_t>(type)];
}

std::optional<ParameterType> parameter_type_from_name(std::string_view name) {
  // The match is exact and case-sensitive, so a caller has to lower-case the name first.
  for (std::size_t i = 0; i < type_names.size(); ++i)
    if (type_names[i] == name)
      return static_cast<ParameterType>(i);
  return std::nullopt;
}

bool parameter_type_accepts(ParameterType type, const Value &value) {
  return value.is(ValueKind::None) || parameter_type_accepts_kind(type, value.kind());
}

bool parameter_type_accepts_kind(ParameterType type, ValueKind kind) {
  switch (type) {
  case ParameterType::String:
    return kind == ValueKind::String;
  case ParameterType::Bool:
    return kind == ValueKind::Bool;
  case ParameterType::Integer:
    return is_integer_kind(kind);
  case ParameterType::Float:
    return kind == ValueKind::F64;
  case ParameterType::Number:
    // Number spans integers and floats, while Float refuses integers: a default of 3 suits
    // `number` but not `float`.
    return is_integer_kind(kind) || kind == ValueKind::F64;
  case ParameterType::Array:
    return kind == ValueKind::Array;
  case ParameterType::Map:
    return kind == ValueKind::Map;
  case ParameterType::Bytes:
    return kind == ValueKind::Bytes;
  }
  return false;
}

std::string_view default_kind_name(const Value &value) {
  const ValueKind kind = value.kind();
  if (is_integer_kind(kind))
    return "integer";
  if (kind == ValueKind::F64)
    return "float";
  if (kind == ValueKind::Map)
    return "map";
  return kind_name(kind);
}

} // namespace vexa
