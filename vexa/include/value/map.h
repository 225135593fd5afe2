// The engine's map: a hash table from MapKey to Value whose visible order is
// the key order, never the table layout.
#pragma once

#include "vexa/include/value/map_key.h"
#include "vexa/include/value/value.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace vexa {

struct MapEntry {
  MapKey key;
  Value value;
};

/// Entries live in one array, looked up through an open-addressing index of
/// `hash_key` hashes under the map's own key pair (small maps are searched
/// linearly). `entries` is in `compare_keys` order once `sort` has run, and
/// every map held by a Value has been sorted, so templates always see maps in
/// a deterministic order.
class Map {
public:
  Map();
  /// An empty map with room for `capacity` entries, its index sized for them.
  explicit Map(std::size_t capacity);
  Map(HashKeys keys, std::size_t capacity);
  /// A copy of `base` (entries, order and index) with room for `extra` more
  /// entries, so that adding them does not reallocate.
  Map(const Map &base, std::size_t extra);

  /// Inserts or replaces; gives the value the key held before. When the key
  /// was present its stored key stays and `key` is dropped.
  std::optional<Value> insert(MapKey key, Value value);

  const Value *find(const MapKey &key) const;
  /// Lookup by a string key.
  const Value *find(std::string_view name) const;

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  HashKeys keys() const { return keys_; }

  /// The entries: in key order when `is_sorted`, else in insertion order.
  std::span<const MapEntry> entries() const { return entries_; }
  bool is_sorted() const { return unsorted_from_ == all_sorted; }
  /// Puts the entries in `compare_keys` order. Free when already sorted; else
  /// only the entries added after the sorted run are sorted, then merged in.
  void sort();

private:
  // A value being freed takes the nested containers out of its entries first.
  friend class Value;

  static constexpr std::size_t linear_limit = 8;
  // Below this size a key that arrives out of order is put in its sorted
  // place at once (moving the later entries and renumbering the index), so
  // records built or extended a few keys at a time never need a sort; larger
  // maps append and sort once at the end.
  static constexpr std::size_t in_place_limit = 32;
  static constexpr std::uint32_t empty_slot = 0;
  static constexpr std::size_t all_sorted = SIZE_MAX;

  // Where a probe for a key ended: the entry holding it, or the empty slot
  // where it would go (only with an index).
  struct Probe {
    std::optional<std::size_t> position;
    std::size_t free_slot = 0;
  };

  Probe probe(const MapKey &key) const;
  std::size_t sorted_position(const MapKey &key) const;
  void index_entry(std::size_t position);
  void rebuild_index(std::size_t capacity);

  std::vector<MapEntry> entries_;
  std::vector<std::uint32_t> slots_; // entry position + 1, or empty_slot
  HashKeys keys_;
  // The first entry out of key order; the entries before it are sorted.
  std::size_t unsorted_from_ = all_sorted;
};

} // namespace vexa
