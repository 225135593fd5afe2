// The value serializer: how the program's data become Values. Records write
// themselves with a `RecordWriter`; strings, numbers, optionals, sequences and
// maps convert through the `to_value` overloads, which a program extends with
// an overload of its own for each record type (found by argument-dependent
// lookup).
#pragma once

#include "vexa/include/value/map.h"
#include "vexa/include/value/value.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vexa {

// The serializer's steps.

/// A normal string: inline up to 21 bytes, else in a new shared buffer.
Value serialize_str_value(std::string_view text);
/// An empty list with room for `count` values.
std::vector<Value> start_serialized_list(std::size_t count);
/// The collected values as an array Value.
Value finish_serialized_list(std::vector<Value> items);

/// A map being serialised: the map so far and the key whose value comes next.
struct SerializedMap {
  Map map;
  std::optional<MapKey> pending_key;
};
/// An empty map with room for `count` entries and no pending key.
SerializedMap start_serialized_map(std::size_t count);
/// A string key holding a copy of `text` in a shared buffer.
MapKey serialize_map_key(std::string_view text);
/// Inserts `value` under the pending key and clears it; a later equal key
/// replaces the earlier value. A value without a pending key is an internal
/// fault of the caller.
void serialize_map_value(SerializedMap &map, Value value);
/// The map as a map Value; a key left pending is dropped.
Value finish_serialized_map(SerializedMap map);
/// The field map of a record as a map Value.
Value finish_serialized_struct(Map fields);

// Conversions of plain data. A program adds `Value to_value(const Record &)`
// beside each record type it hands to templates; when its own code calls
// `to_value` on plain data it brings these in with `using vexa::to_value;`.

inline Value to_value(const Value &value) {
  return value;
}
inline Value to_value(std::string_view text) {
  return serialize_str_value(text);
}
inline Value to_value(const std::string &text) {
  return serialize_str_value(text);
}
inline Value to_value(const char *text) {
  return serialize_str_value(text);
}
inline Value to_value(bool b) {
  return Value::from_bool(b);
}
inline Value to_value(std::uint64_t n) {
  return Value::from_u64(n);
}
inline Value to_value(std::int64_t n) {
  return Value::from_i64(n);
}
inline Value to_value(std::uint32_t n) {
  return Value::from_u64(n);
}
inline Value to_value(std::int32_t n) {
  return Value::from_i64(n);
}
inline Value to_value(double x) {
  return Value::from_f64(x);
}

// Declared together so that each can convert the others' elements.
template <class T> Value to_value(const std::optional<T> &optional);
template <class T> Value to_value(const std::vector<T> &items);
template <class T, class Less> Value to_value(const std::map<std::string, T, Less> &entries);

/// An absent optional is none; a present one is its content, unwrapped.
template <class T> Value to_value(const std::optional<T> &optional) {
  return optional ? to_value(*optional) : Value::none();
}

template <class T> Value to_value(const std::vector<T> &items) {
  std::vector<Value> list = start_serialized_list(items.size());
  for (const T &item : items)
    list.push_back(to_value(item));
  return finish_serialized_list(std::move(list));
}

template <class T, class Less> Value to_value(const std::map<std::string, T, Less> &entries) {
  SerializedMap map = start_serialized_map(entries.size());
  for (const auto &[key, item] : entries) {
    map.pending_key = serialize_map_key(key);
    serialize_map_value(map, to_value(item));
  }
  return finish_serialized_map(std::move(map));
}

/// Writes one record as a map keyed by its field names.
class RecordWriter {
public:
  /// `fields`: the number of fields the record announces (room reserved).
  explicit RecordWriter(std::size_t fields) : fields_(fields) {}

  /// Adds a field; a later field of the same name replaces the earlier one.
  template <class T> RecordWriter &field(std::string_view name, const T &content) {
    fields_.insert(MapKey::from_string(name), to_value(content));
    return *this;
  }

  /// The record as a map Value; the writer is spent afterwards.
  Value finish() { return finish_serialized_struct(std::move(fields_)); }

private:
  Map fields_;
};

} // namespace vexa
