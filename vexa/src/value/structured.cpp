/*
 * Converts a tree of structured data to a Value by visiting the variant in each node. Scalars go
 * straight to a constructor, while arrays and objects convert their children first and then wrap
 * the finished list or map.
 */
#include "vexa/src/value/structured.h"

namespace vexa {
namespace {

// Inherits the call operator of every lambda given, so std::visit selects the branch by overload
// resolution on the held alternative.
template <class... F> struct Overloaded : F... { using F::operator()...; };
template <class... F> Overloaded(F...) -> Overloaded<F...>;

template <class Entries> Value serialize_entries(const Entries &entries) {
  SerializedMap map = start_serialized_map(entries.size());
  for (const auto &[key, value] : entries) {
    // The key has to be pending before the value goes in, because the insertion consumes it. A
    // nested object fills a SerializedMap of its own, so this key stays in place meanwhile.
    map.pending_key = serialize_map_key(key);
    serialize_map_entry_to_value(map, value);
  }
  return finish_serialized_map(std::move(map));
}

} // namespace

Value serialize_to_value(const StructuredValue &value) {
  return std::visit(
      Overloaded{
          [](std::monostate) { return Value::none(); },
          [](bool b) { return Value::from_bool(b); },
          [](std::uint64_t n) { return Value::from_u64(n); },
          [](std::int64_t n) { return Value::from_i64(n); },
          [](double x) { return Value::from_f64(x); },
          [](const std::string &text) { return serialize_str_value(text); },
          [](const StructuredValue::Array &items) {
            std::vector<Value> list = start_serialized_list(items.size());
            for (const StructuredValue &item : items)
              list.push_back(serialize_to_value(item));
            return finish_serialized_list(std::move(list));
          },
          [](const StructuredValue::Object &members) { return serialize_entries(members); },
      },
      value.data);
}

Value serialize_map_to_value(const std::map<std::string, StructuredValue> &table) {
  return serialize_entries(table);
}

void serialize_map_entry_to_value(SerializedMap &map, const StructuredValue &value) {
  serialize_map_value(map, serialize_to_value(value));
}

} // namespace vexa
