// Map and array literals, spreads, and the appends of list comprehensions.
#include "vexa/include/value/map.h"
#include "vexa/src/vm/detail/machine.h"

namespace vexa::vm::detail {
namespace {

// The top `count` stack entries, in the order they were pushed.
std::vector<StackEntry> pop_items(Machine &m, std::size_t count) {
  // The stack must hold at least `count` entries, or the range would start before its beginning.
  // Entries are moved out first and the emptied tail is then cut off.
  std::vector<StackEntry> items;
  items.reserve(count);
  auto &stack = m.state.stack;
  std::move(stack.end() - static_cast<std::ptrdiff_t>(count), stack.end(),
            std::back_inserter(items));
  stack.resize(stack.size() - count);
  return items;
}

// How many stack entries each spread item uses: a pair two, a spread one.
std::size_t entries_of(std::span<const std::uint8_t> flags) {
  // Flags 0, 1, 0 (pair, spread, pair) need 2 + 1 + 2 = 5 entries.
  std::size_t count = 0;
  for (std::uint8_t flag : flags)
    count += flag ? 1 : 2;
  return count;
}

} // namespace

Step exec_build_map(Machine &m) {
  const std::size_t count = m.entry().instruction.count();
  // An empty literal takes nothing off the stack and uses the registry's ready-made empty map.
  if (count == 0) {
    m.push(m.run.registry->empty_map);
    return {};
  }
  // Each pair lies on the stack as key, then value, so two pairs take four entries and the loop
  // below steps by two.
  std::vector<StackEntry> items = pop_items(m, count * 2);
  Map map(count);
  for (std::size_t i = 0; i < items.size(); i += 2) {
    auto key = value_to_key(items[i].value);
    if (!key)
      return std::unexpected(std::move(key).error());
    map.insert(std::move(*key), std::move(items[i + 1].value));
  }
  m.push(Value::from_map(std::move(map)));
  return {};
}

// Items are taken from the last to the first and a key is inserted only
// when absent, so the item written last in the source wins.
Step exec_build_map_spread(Machine &m) {
  const auto flags = m.entry().instruction.flags();
  std::vector<StackEntry> items = pop_items(m, entries_of(flags));
  Map map(flags.size());
  std::size_t end = items.size();
  // `end` is one past the entries not yet read. For `{a: 1, ...m, a: 2}` it goes from 5 to 3 and
  // inserts `a: 2`, to 2 and reads `m`, then to 0, where `a: 1` is skipped because `a` is present.
  for (std::size_t f = flags.size(); f-- > 0;) {
    if (!flags[f]) {
      end -= 2;
      // Converted before the duplicate check, so a bad key fails even when its pair would have
      // been overridden.
      auto key = value_to_key(items[end].value);
      if (!key)
        return std::unexpected(std::move(key).error());
      if (map.find(*key) == nullptr)
        map.insert(std::move(*key), std::move(items[end + 1].value));
      continue;
    }
    StackEntry &spread = items[--end];
    if (!spread.value.is(ValueKind::Map))
      return m.fail_at("Spread operator requires a map, found `" +
                           std::string(kind_name(spread.value)) + "`",
                       m.span_of(spread));
    // The result is dereferenced without a test, which relies on the kind check above.
    const Map source = *std::move(spread.value).take_map();
    for (const MapEntry &entry : source.entries())
      if (map.find(entry.key) == nullptr)
        map.insert(entry.key, entry.value);
  }
  m.push(Value::from_map(std::move(map)));
  return {};
}

Step exec_build_list(Machine &m) {
  std::vector<StackEntry> items = pop_items(m, m.entry().instruction.count());
  std::vector<Value> list;
  list.reserve(items.size());
  for (StackEntry &item : items)
    list.push_back(std::move(item.value));
  m.push(Value::from_array(std::move(list)));
  return {};
}

Step exec_build_list_spread(Machine &m) {
  const auto flags = m.entry().instruction.flags();
  std::vector<StackEntry> items = pop_items(m, flags.size());
  std::vector<Value> list;
  // Runs forwards, unlike the map version, because each item is kept and order matters. Flags 0,
  // 1, 0 for `[1, ...[2, 3], 4]` give 1, 2, 3, 4.
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!flags[i]) {
      list.push_back(std::move(items[i].value));
      continue;
    }
    if (!items[i].value.is(ValueKind::Array))
      return m.fail_at("Spread operator requires an array, found `" +
                           std::string(kind_name(items[i].value)) + "`",
                       m.span_of(items[i]));
    std::vector<Value> spread = *std::move(items[i].value).take_array();
    std::move(spread.begin(), spread.end(), std::back_inserter(list));
  }
  m.push(Value::from_array(std::move(list)));
  return {};
}

void exec_append_to_list(Machine &m) {
  // Popping the item leaves the list under construction on top. It is extended in place and stays
  // there for the next append, so that entry must hold a list.
  Value item = m.pop().value;
  m.state.stack.back().value.make_list_unique().push_back(std::move(item));
}

} // namespace vexa::vm::detail
