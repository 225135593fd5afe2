// Components declared in templates: typed parameters, defaults, metadata.
#pragma once

#include "vexa/include/value/value.h"
#include "vexa/src/parsing/ast.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vexa {

/// Declared parameter types, in this order.
enum class ParameterType : std::uint8_t { String, Bool, Integer, Float, Number, Array, Map, Bytes };

/// "string", "bool", "integer", "float", "number", "array", "map" or "bytes".
std::string_view parameter_type_name(ParameterType type);

/// The type of a lower-cased type name, if it names one.
std::optional<ParameterType> parameter_type_from_name(std::string_view name);

/// Whether a value of this kind suits the type.
bool parameter_type_accepts_kind(ParameterType type, ValueKind kind);

/// Whether a default of this kind suits the type (none suits every type).
bool parameter_type_accepts(ParameterType type, const Value &value);

/// The kind name of a default value in messages: "integer" for every integer
/// width, "float", "string", "map", ...
std::string_view default_kind_name(const Value &value);

struct ComponentParameter {
  std::optional<Value> default_value;
  std::optional<ParameterType> type;
  bool implicit = false; // written with a leading @
};

/// One `{% component name(parameters) { metadata } %}` definition.
struct ComponentDefinition {
  std::string name;                                     // parts joined by "."
  std::map<std::string, ComponentParameter> parameters; // by name bytes
  std::optional<std::string> rest_parameter;
  std::map<std::string, Value> metadata; // by key bytes
  parsing::Body body;
};

} // namespace vexa
