/*
 * Stores map entries in one array and finds them by scanning it or, when the map has or expects
 * more than linear_limit entries, through a table of slots that hold positions plus one. Both
 * insert and find go through probe, and insert reuses the free slot on which a failed probe ended.
 * Because slots name positions, whatever moves entries must also correct or rebuild the slots.
 * Out-of-order keys are put in place while the map is small; later ones are appended and wait for
 * sort.
 */
#include "vexa/include/value/map.h"

#include <algorithm>
#include <bit>

namespace vexa {
namespace {

// Fixed hash keys: iteration never depends on the table layout, so keys only
// spread entries, and a fixed pair keeps every run identical without any
// process-wide random state.
constexpr HashKeys default_keys{0x243f6a8885a308d3ULL, 0x13198a2e03707344ULL};

bool key_less(const MapEntry &a, const MapEntry &b) {
  return compare_keys(a.key, b.key) < 0;
}

// At most half full, so probes stay short.
std::size_t slot_count_for(std::size_t entries) {
  // The power of two lets a probe wrap around with a mask: 9 entries ask for 18 slots and get 32.
  return std::bit_ceil(entries * 2);
}

} // namespace

Map::Map() : keys_(default_keys) {}

Map::Map(std::size_t capacity) : Map(default_keys, capacity) {}

Map::Map(HashKeys keys, std::size_t capacity) : keys_(keys) {
  entries_.reserve(capacity);
  if (capacity > linear_limit)
    slots_.assign(slot_count_for(capacity), empty_slot);
}

// The copied slots stay valid because the entries keep their positions and the hash keys are the
// same. Reserving before the copy leaves room for `extra` more entries without reallocation.
Map::Map(const Map &base, std::size_t extra)
    : slots_(base.slots_), keys_(base.keys_), unsorted_from_(base.unsorted_from_) {
  entries_.reserve(base.size() + extra);
  entries_.insert(entries_.end(), base.entries_.begin(), base.entries_.end());
}

Map::Probe Map::probe(const MapKey &key) const {
  if (slots_.empty()) {
    for (std::size_t i = 0; i < entries_.size(); ++i)
      if (keys_equal(entries_[i].key, key))
        return {i};
    return {};
  }
  const std::size_t mask = slots_.size() - 1;
  // The loop ends because at least half the slots are empty.
  for (std::size_t slot = hash_key(keys_, key) & mask;; slot = (slot + 1) & mask) {
    const std::uint32_t stored = slots_[slot];
    if (stored == empty_slot)
      return {std::nullopt, slot};
    if (keys_equal(entries_[stored - 1].key, key))
      return {stored - 1};
  }
}

void Map::index_entry(std::size_t position) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = hash_key(keys_, entries_[position].key) & mask;
  while (slots_[slot] != empty_slot)
    slot = (slot + 1) & mask;
  slots_[slot] = static_cast<std::uint32_t>(position + 1);
}

void Map::rebuild_index(std::size_t capacity) {
  slots_.clear();
  if (capacity <= linear_limit)
    return;
  slots_.assign(slot_count_for(capacity), empty_slot);
  for (std::size_t i = 0; i < entries_.size(); ++i)
    index_entry(i);
}

std::size_t Map::sorted_position(const MapKey &key) const {
  const auto after =
      std::partition_point(entries_.begin(), entries_.end(),
                           [&](const MapEntry &entry) { return compare_keys(entry.key, key) < 0; });
  return static_cast<std::size_t>(after - entries_.begin());
}

std::optional<Value> Map::insert(MapKey key, Value value) {
  const Probe found = probe(key);
  if (found.position) {
    Value previous = std::move(entries_[*found.position].value);
    entries_[*found.position].value = std::move(value);
    return previous;
  }
  std::size_t position = entries_.size();
  // Once the map is unsorted, new keys just go to the end, and unsorted_from_ keeps marking where
  // the sorted prefix stops.
  if (is_sorted() && !entries_.empty() && compare_keys(entries_.back().key, key) > 0) {
    if (entries_.size() < in_place_limit)
      position = sorted_position(key);
    else
      unsorted_from_ = entries_.size();
  }
  entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(position),
                  MapEntry{std::move(key), std::move(value)});
  const std::size_t count = entries_.size();
  // Past half full the table is rebuilt: a 17th entry in 32 slots leads to 64.
  if (slots_.empty() ? count > linear_limit : count * 2 > slots_.size()) {
    rebuild_index(count);
  } else if (!slots_.empty()) {
    // Slots hold positions plus one: after an insert at position 2, a stored 3 becomes 4, while a
    // stored 2 and the empty slots stay as they are.
    if (position + 1 < count) {
      // The entries from `position` on moved up by one.
      for (std::uint32_t &stored : slots_)
        stored += stored > position ? 1 : 0;
    }
    slots_[found.free_slot] = static_cast<std::uint32_t>(position + 1);
  }
  return std::nullopt;
}

// The pointer refers into the entry array, so a later insert or sort can invalidate it.
const Value *Map::find(const MapKey &key) const {
  const auto position = probe(key).position;
  return position ? &entries_[*position].value : nullptr;
}

const Value *Map::find(std::string_view name) const {
  return find(MapKey::borrowed(name));
}

void Map::sort() {
  if (is_sorted())
    return;
  const auto tail = entries_.begin() + static_cast<std::ptrdiff_t>(unsorted_from_);
  std::sort(tail, entries_.end(), key_less);
  std::inplace_merge(entries_.begin(), tail, entries_.end(), key_less);
  unsorted_from_ = all_sorted;
  rebuild_index(entries_.size());
}

} // namespace vexa
