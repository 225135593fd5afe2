// get, values, keys, pairs, group_by.
#include "vexa/include/value/map.h"
#include "vexa/src/filters/collection_filters.h"
#include "vexa/src/filters/detail/attribute.h"

namespace vexa::filters {
namespace {

// The pointer refers to the map inside `input`, so it must not outlive that value.
std::expected<const Map *, Error> expect_map(const Value &input) {
  if (!input.is(ValueKind::Map))
    return std::unexpected(invalid_argument("Map", input));
  return &input.as_map();
}

// One array element per map entry, in key order.
template <class Make> Result per_entry(const Value &input, Make make) {
  auto map = expect_map(input);
  if (!map)
    return std::unexpected(std::move(map).error());
  std::vector<Value> out;
  out.reserve((*map)->size());
  for (const MapEntry &entry : (*map)->entries())
    out.push_back(make(entry));
  return Value::from_array(std::move(out));
}

} // namespace

Result get(const Value &input, Kwargs kwargs, const VmState &) {
  auto map = expect_map(input);
  if (!map)
    return std::unexpected(std::move(map).error());
  auto key = required(get_str_kwarg(kwargs, "key"), "key");
  if (!key)
    return std::unexpected(std::move(key).error());
  // A key that is present wins over `default` whatever its value is, even none. The default is
  // looked up only after the search fails.
  if (const Value *found = (*map)->find(*key))
    return *found;
  if (auto fallback = get_value_kwarg(kwargs, "default"))
    return std::move(*fallback);
  return std::unexpected(make_msg_error("Map does not have a key " + std::string(*key) +
                                        " and no default values were defined"));
}

Result values(const Value &input, Kwargs, const VmState &) {
  return per_entry(input, [](const MapEntry &entry) { return entry.value; });
}

Result keys(const Value &input, Kwargs, const VmState &) {
  return per_entry(input, [](const MapEntry &entry) { return key_to_value(entry.key); });
}

// Each entry becomes a two-element array, so a map with a = 1 gives [["a", 1]].
Result pairs(const Value &input, Kwargs, const VmState &) {
  return per_entry(input, [](const MapEntry &entry) {
    return Value::from_array({key_to_value(entry.key), entry.value});
  });
}

Result group_by(const Value &input, Kwargs kwargs, const VmState &) {
  auto items = expect_array(input);
  if (!items)
    return std::unexpected(std::move(items).error());
  // An empty array returns before `attribute` is read, so leaving out that argument is no error
  // here.
  if (items->empty())
    return Value::from_map(Map());
  auto attribute = required(get_str_kwarg(kwargs, "attribute"), "attribute");
  if (!attribute)
    return std::unexpected(std::move(attribute).error());
  // Groups in order of first appearance; the map puts them in key order.
  std::vector<std::pair<MapKey, std::vector<Value>>> groups;
  // Maps each key to the index of its group in `groups`. Elements with the attribute values 1, 2,
  // 1 give the positions 1 -> 0 and 2 -> 1, and the third element joins group 0.
  Map positions;
  for (std::size_t i = 0; i < items->size(); ++i) {
    auto found = detail::attribute_of(*items, i, *attribute);
    if (!found)
      return std::unexpected(std::move(found).error());
    // Elements whose attribute is none belong to no group and are dropped, whereas a path that
    // finds nothing fails the whole filter above.
    if ((*found)->is(ValueKind::None))
      continue;
    auto key = value_to_key(**found);
    if (!key)
      return std::unexpected(std::move(key).error());
    if (const Value *position = positions.find(*key)) {
      groups[position->as_u64()].second.push_back((*items)[i]);
      continue;
    }
    // The order matters twice: the size before the append is the new group's index, and the key is
    // still needed here before the next line moves it away.
    positions.insert(*key, Value::from_u64(groups.size()));
    groups.emplace_back(std::move(*key), std::vector<Value>{(*items)[i]});
  }
  Map result(groups.size());
  // The arrays become values only once they are complete; keys and groups are moved out, so
  // `groups` must not be used afterwards.
  for (auto &[key, group] : groups)
    result.insert(std::move(key), Value::from_array(std::move(group)));
  return Value::from_map(std::move(result));
}

} // namespace vexa::filters
