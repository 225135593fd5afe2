// Structured data (the value trees of TOML and JSON files) as Values.
#pragma once

#include "vexa/src/value/ser.h"

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace vexa {

struct StructuredMember;

/// A TOML or JSON value tree as the program hands it over: null, bool, a
/// number (non-negative integer, negative integer or float), string, array,
/// or object whose members are in ascending byte order of their keys.
struct StructuredValue {
  using Array = std::vector<StructuredValue>;
  using Object = std::vector<StructuredMember>;
  std::variant<std::monostate, bool, std::uint64_t, std::int64_t, double, std::string, Array,
               Object>
      data;
};

struct StructuredMember {
  std::string key;
  StructuredValue value;
};

/// The equal Value: null is none, a non-negative integer u64, a negative one
/// i64, a float f64 (2.0 stays a float), strings normal strings, arrays in
/// order, objects maps with string keys.
Value serialize_to_value(const StructuredValue &value);

/// A name-keyed table of structured values as one map Value.
Value serialize_map_to_value(const std::map<std::string, StructuredValue> &table);

/// Converts `value` and inserts it under the map's pending key.
void serialize_map_entry_to_value(SerializedMap &map, const StructuredValue &value);

} // namespace vexa
