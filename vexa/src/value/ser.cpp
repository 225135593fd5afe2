/*
 * Builds Values piece by piece: a list grows in a reserved vector, and a map takes a pending key
 * and then its value, until a finish call wraps the result.
 */
#include "vexa/include/value/ser.h"

#include <cassert>

namespace vexa {

Value serialize_str_value(std::string_view text) {
  return Value::from_string(text);
}

std::vector<Value> start_serialized_list(std::size_t count) {
  std::vector<Value> list;
  list.reserve(count);
  return list;
}

Value finish_serialized_list(std::vector<Value> items) {
  return Value::from_array(std::move(items));
}

SerializedMap start_serialized_map(std::size_t count) {
  return SerializedMap{Map(count), std::nullopt};
}

MapKey serialize_map_key(std::string_view text) {
  return MapKey::from_string(text);
}

void serialize_map_value(SerializedMap &map, Value value) {
  assert(map.pending_key && "missing key");
  map.map.insert(std::move(*map.pending_key), std::move(value));
  // A moved-from optional still counts as engaged, so without this reset a second value with no
  // new key would pass the assert.
  map.pending_key.reset();
}

Value finish_serialized_map(SerializedMap map) {
  return Value::from_map(std::move(map.map));
}

Value finish_serialized_struct(Map fields) {
  return Value::from_map(std::move(fields));
}

} // namespace vexa
