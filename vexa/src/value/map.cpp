#include "vexa/src/value/map.h"

#include <algorithm>
#include <bit>

namespace vexa {
namespace {

// Fixed hash keys: iteration never depends on the table layout, so keys only
// spread entries, and a fixed pair keeps every run identical without any
// process-wide random state.
constexpr SipKeys default_keys{0x243f6a8885a308d3ULL, 0x13198a2e03707344ULL};

} // namespace

Map::Map() : keys_(default_keys) {}

Map::Map(std::size_t capacity) : Map(default_keys, capacity) {}

Map::Map(SipKeys keys, std::size_t capacity) : keys_(keys) {
  entries_.reserve(capacity);
}

std::optional<std::size_t> Map::position_of(const MapKey &key) const {
  if (slots_.empty()) {
    for (std::size_t i = 0; i < entries_.size(); ++i)
      if (keys_equal(entries_[i].key, key))
        return i;
    return std::nullopt;
  }
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = hash_key(keys_, key) & mask;; slot = (slot + 1) & mask) {
    const std::uint32_t stored = slots_[slot];
    if (stored == empty_slot)
      return std::nullopt;
    if (keys_equal(entries_[stored - 1].key, key))
      return stored - 1;
  }
}

void Map::index_entry(std::size_t position) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = hash_key(keys_, entries_[position].key) & mask;
  while (slots_[slot] != empty_slot)
    slot = (slot + 1) & mask;
  slots_[slot] = static_cast<std::uint32_t>(position + 1);
}

void Map::rebuild_index() {
  slots_.clear();
  if (entries_.size() <= linear_limit)
    return;
  // At most half full, so probes stay short.
  slots_.assign(std::bit_ceil(entries_.size() * 2), empty_slot);
  for (std::size_t i = 0; i < entries_.size(); ++i)
    index_entry(i);
}

std::optional<Value> Map::insert(MapKey key, Value value) {
  if (auto position = position_of(key)) {
    Value previous = std::move(entries_[*position].value);
    entries_[*position].value = std::move(value);
    return previous;
  }
  if (sorted_ && !entries_.empty() && compare_keys(entries_.back().key, key) > 0)
    sorted_ = false;
  entries_.push_back(MapEntry{std::move(key), std::move(value)});
  if (entries_.size() > linear_limit) {
    if (entries_.size() * 2 > slots_.size())
      rebuild_index();
    else
      index_entry(entries_.size() - 1);
  }
  return std::nullopt;
}

const Value *Map::find(const MapKey &key) const {
  const auto position = position_of(key);
  return position ? &entries_[*position].value : nullptr;
}

const Value *Map::find(std::string_view name) const {
  return find(MapKey::borrowed(name));
}

void Map::sort() {
  if (sorted_)
    return;
  std::sort(entries_.begin(), entries_.end(),
            [](const MapEntry &a, const MapEntry &b) { return compare_keys(a.key, b.key) < 0; });
  sorted_ = true;
  rebuild_index();
}

Value make_map_value(std::vector<MapEntry> pairs) {
  Map map(pairs.size());
  for (MapEntry &pair : pairs)
    map.insert(std::move(pair.key), std::move(pair.value));
  return Value::from_map(std::move(map));
}

} // namespace vexa
