/*
 * Converts structured data to engine values by recursion. serialize_to_value handles one value and
 * calls itself for array items; tables go through serialize_entries, which calls back for each
 * entry. The owner is handed down unchanged, so one choice between viewing and copying holds for
 * the whole tree.
 */
#include "src/template/runtime/values/structured.h"

#include "vexa/include/value/map.h"
#include "vexa/include/value/ser.h"

namespace zarvo::templates {
namespace {

// A template because it serves both the object type of a structured value and the std::map of a
// page's contents.
template <class Entries>
vexa::Value serialize_entries(const Entries &entries, const std::shared_ptr<const void> &owner) {
  vexa::Map map(entries.size());
  for (const auto &[key, value] : entries) {
    map.insert(vexa::serialize_map_key(key), serialize_to_value(value, owner));
  }
  return vexa::finish_serialized_struct(std::move(map));
}

} // namespace

vexa::Value serialize_to_value(const structured::StructuredValue &value) {
  return serialize_to_value(value, nullptr);
}

vexa::Value serialize_to_value(const structured::StructuredValue &value,
                               const std::shared_ptr<const void> &owner) {
  switch (value.type()) {
  case json::Type::null:
    return vexa::Value::none();
  case json::Type::boolean:
    return vexa::Value::from_bool(value.as_boolean());
  case json::Type::number:
    switch (value.number_class()) {
    case json::NumberClass::u64:
      return vexa::Value::from_u64(value.as_u64());
    case json::NumberClass::i64:
      return vexa::Value::from_i64(value.as_i64());
    case json::NumberClass::f64:
      return vexa::Value::from_f64(value.as_f64());
    }
    break;
  case json::Type::string:
    // One call covers both modes: a null owner, as the one-argument overload passes, makes it copy
    // the text.
    return vexa::Value::from_shared_text(value.as_string(), owner);
  case json::Type::array: {
    std::vector<vexa::Value> items = vexa::start_serialized_list(value.as_array().size());
    for (const structured::StructuredValue &item : value.as_array()) {
      items.push_back(serialize_to_value(item, owner));
    }
    return vexa::finish_serialized_list(std::move(items));
  }
  case json::Type::object:
    return serialize_entries(value.as_object(), owner);
  }
  // Reached when no case has returned, such as after the break of the number case; the result is
  // then none.
  return vexa::Value::none();
}

vexa::Value serialize_map_to_value(const std::map<std::string, structured::StructuredValue> &table,
                                   const std::shared_ptr<const void> &owner) {
  return serialize_entries(table, owner);
}

} // namespace zarvo::templates
