#include "src/template/runtime/values/structured.h"

#include "vexa/src/value/map.h"
#include "vexa/src/value/ser.h"

namespace zarvo::templates {

vexa::Value structured_value(const structured::StructuredValue &value) {
  return structured_value(value, nullptr);
}

vexa::Value structured_value(const structured::StructuredValue &value,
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
    return vexa::Value::from_shared_text(value.as_string(), owner);
  case json::Type::array: {
    std::vector<vexa::Value> items = vexa::start_serialized_list(value.as_array().size());
    for (const structured::StructuredValue &item : value.as_array()) {
      items.push_back(structured_value(item, owner));
    }
    return vexa::finish_serialized_list(std::move(items));
  }
  case json::Type::object: {
    vexa::Map map(value.as_object().size());
    for (const json::Member &member : value.as_object()) {
      map.insert(vexa::serialize_map_key(member.key), structured_value(member.value, owner));
    }
    return vexa::finish_serialized_struct(std::move(map));
  }
  }
  return vexa::Value::none();
}

} // namespace zarvo::templates
