// A table from page IDs to values that is filled once and then only read:
// listing members, the source times of page tasks, the positions of
// siblings. On a large site every lookup lands on a random page; a node per
// entry costs a cache miss for the bucket, one for the node before it and
// one for the node, where here the slot and the entry are all there is.
#pragma once

#include "src/site/logical_path.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace zarvo::site {

template <class T> class PageTable {
public:
  // Room for `count` entries without growing.
  void reserve(std::size_t count) {
    entries_.reserve(count);
    if (slots_for(count) > slots_.size()) {
      rehash(slots_for(count));
    }
  }

  // Adds `value` for `id` unless `id` has a value already; true when added.
  // Adding may move every entry: pointers from find() do not survive it.
  bool try_emplace(const PageId &id, T value) {
    const std::size_t hash = id.spelling_hash();
    if (find_entry(hash, id)) {
      return false;
    }
    add(hash, id, std::move(value));
    return true;
  }

  // Sets the value of `id`, added or replaced.
  void insert_or_assign(const PageId &id, T value) {
    const std::size_t hash = id.spelling_hash();
    if (Entry *entry = find_entry(hash, id)) {
      entry->value = std::move(value);
    } else {
      add(hash, id, std::move(value));
    }
  }

  // The value of `id`, added as T() when `id` has none.
  T &operator[](const PageId &id) {
    const std::size_t hash = id.spelling_hash();
    if (Entry *entry = find_entry(hash, id)) {
      return entry->value;
    }
    return add(hash, id, T()).value;
  }

  // The value of the page `id`, or null.
  const T *find(const PageId &id) const {
    const Entry *entry = find_entry(id.spelling_hash(), id);
    return entry ? &entry->value : nullptr;
  }
  T *find(const PageId &id) { return const_cast<T *>(std::as_const(*this).find(id)); }

  // The value of the page spelled `spelling`, or null.
  const T *find(std::string_view spelling) const {
    const Entry *entry = find_entry(hash_spelling(spelling), spelling);
    return entry ? &entry->value : nullptr;
  }

  // Calls found(i, value) for each of `ids` in order, with the value of
  // ids[i] or null. One lookup waits on memory three times on a large site:
  // for the ID's record, its slot and its entry. Here each of those is asked
  // for a few lookups ahead (the first few before the first lookup, so that
  // a short list gains too), and the waits overlap.
  template <class Found> void find_each(std::span<const PageId> ids, Found &&found) const {
    constexpr std::size_t kRecordAhead = 12;
    constexpr std::size_t kSlotAhead = 8;
    constexpr std::size_t kEntryAhead = 4;
    if (slots_.empty()) {
      for (std::size_t i = 0; i < ids.size(); ++i) {
        found(i, nullptr);
      }
      return;
    }
    for (std::size_t i = 0; i < kRecordAhead; ++i) {
      prefetch_record(ids, i);
    }
    for (std::size_t i = 0; i < kSlotAhead; ++i) {
      prefetch_slot(ids, i);
    }
    for (std::size_t i = 0; i < kEntryAhead; ++i) {
      prefetch_entry(ids, i);
    }
    for (std::size_t i = 0; i < ids.size(); ++i) {
      prefetch_record(ids, i + kRecordAhead);
      prefetch_slot(ids, i + kSlotAhead);
      prefetch_entry(ids, i + kEntryAhead);
      found(i, find(ids[i]));
    }
  }

  std::size_t size() const { return entries_.size(); }

private:
  struct Entry {
    std::size_t hash;
    PageId id;
    T value;
  };

  static bool same(const PageId &a, const PageId &b) { return a == b; }
  static bool same(const PageId &a, std::string_view b) { return a.spelling() == b; }

  // The steps of find_each(), each for ids[i] when there is one; the table
  // has slots.
  static void prefetch_record(std::span<const PageId> ids, std::size_t i) {
    if (i < ids.size()) {
      ids[i].prefetch_hash();
    }
  }
  void prefetch_slot(std::span<const PageId> ids, std::size_t i) const {
    if (i < ids.size()) {
      __builtin_prefetch(&home_slot(ids[i]));
    }
  }
  void prefetch_entry(std::span<const PageId> ids, std::size_t i) const {
    if (i < ids.size()) {
      if (const std::uint32_t slot = home_slot(ids[i])) {
        __builtin_prefetch(&entries_[slot - 1]);
      }
    }
  }
  // The slot where a probe for `id` starts.
  const std::uint32_t &home_slot(const PageId &id) const {
    return slots_[id.spelling_hash() & (slots_.size() - 1)];
  }

  // A power of two at least twice `count`: probes stay short.
  static std::size_t slots_for(std::size_t count) {
    std::size_t slots = 8;
    while (slots < 2 * count) {
      slots *= 2;
    }
    return slots;
  }

  template <class Key> const Entry *find_entry(std::size_t hash, const Key &key) const {
    if (slots_.empty()) {
      return nullptr;
    }
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      const std::uint32_t slot = slots_[at];
      if (slot == 0) {
        return nullptr;
      }
      const Entry &entry = entries_[slot - 1];
      if (entry.hash == hash && same(entry.id, key)) {
        return &entry;
      }
    }
  }
  template <class Key> Entry *find_entry(std::size_t hash, const Key &key) {
    return const_cast<Entry *>(std::as_const(*this).find_entry(hash, key));
  }

  Entry &add(std::size_t hash, const PageId &id, T value) {
    if (slots_for(entries_.size() + 1) > slots_.size()) {
      rehash(slots_for(entries_.size() + 1));
    }
    entries_.push_back(Entry{hash, id, std::move(value)});
    place(hash, static_cast<std::uint32_t>(entries_.size()));
    return entries_.back();
  }

  void rehash(std::size_t count) {
    slots_.assign(count, 0);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      place(entries_[i].hash, static_cast<std::uint32_t>(i + 1));
    }
  }

  void place(std::size_t hash, std::uint32_t slot) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = hash & mask;
    while (slots_[at] != 0) {
      at = (at + 1) & mask;
    }
    slots_[at] = slot;
  }

  // One past the index of each slot's entry in `entries_`; 0 is empty.
  std::vector<std::uint32_t> slots_;
  std::vector<Entry> entries_; // in the order they were added
};

} // namespace zarvo::site
