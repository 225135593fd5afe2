// The engine's map: a hash table from MapKey to Value whose visible order is
// the key order, never the table layout.
#pragma once

#include "vexa/src/value/map_key.h"
#include "vexa/src/value/value.h"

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
/// SipHash-1-3 hashes under the map's own key pair (small maps are searched
/// linearly). `entries` is in `compare_keys` order once `sort` has run, and
/// every map held by a Value has been sorted, so templates always see maps in
/// a deterministic order.
class Map {
public:
  Map();
  explicit Map(std::size_t capacity);
  Map(SipKeys keys, std::size_t capacity);

  /// Inserts or replaces; gives the value the key held before. When the key
  /// was present its stored key stays and `key` is dropped.
  std::optional<Value> insert(MapKey key, Value value);

  const Value *find(const MapKey &key) const;
  /// Lookup by a string key.
  const Value *find(std::string_view name) const;

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  SipKeys keys() const { return keys_; }

  /// The entries: in key order when `is_sorted`, else in insertion order.
  std::span<const MapEntry> entries() const { return entries_; }
  bool is_sorted() const { return sorted_; }
  /// Puts the entries in `compare_keys` order (cheap when already sorted).
  void sort();

private:
  static constexpr std::size_t linear_limit = 8;
  static constexpr std::uint32_t empty_slot = 0;

  std::optional<std::size_t> position_of(const MapKey &key) const;
  void index_entry(std::size_t position);
  void rebuild_index();

  std::vector<MapEntry> entries_;
  std::vector<std::uint32_t> slots_; // entry position + 1, or empty_slot
  SipKeys keys_;
  bool sorted_ = true;
};

/// A map value from a table of pairs, inserted in the table's order.
Value make_map_value(std::vector<MapEntry> pairs);

} // namespace vexa
