/*
 * Builds the document tree in two phases. While keys arrive, the payload of a table or
 * array-of-tables node holds the index of a build record kept here, and a table's entries hang off
 * its record as a linked list. `insert` extends that list and, once a table is large, also a
 * single hash index shared by all large tables; `find` uses whichever applies. `finish` turns the
 * records into contiguous ranges of the storage and overwrites the payloads, so it runs once and
 * after all other calls.
 */
#include "lib/toml/detail/tree_builder.h"

#include <algorithm>
#include <cstring>

namespace toml::detail {
namespace {

// Tables up to this size are searched by walking their list; larger ones get
// hash slots, so that a table with many keys stays linear to build.
constexpr std::uint32_t linear_search_limit = 12;

// Mixes the table id into the start value, because equal keys of different tables live in the same
// slot array and should not pile up on one probe run.
std::uint64_t hash_key(std::uint32_t table, std::string_view key) {
  std::uint64_t h = 0x9E3779B97F4A7C15ull ^ (table * 0xFF51AFD7ED558CCDull);
  const char *p = key.data();
  std::size_t n = key.size();
  while (n >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    h = (h ^ word) * 0x100000001B3ull;
    // Multiplication carries bits only upwards; the shift brings high bits back down before the
    // next word.
    h ^= h >> 29;
    p += 8;
    n -= 8;
  }
  std::uint64_t tail = 0;
  std::memcpy(&tail, p, n);
  // The tail has at most seven bytes, so on a little-endian machine the top byte is free for the
  // length. It tells `a` from `a` followed by a zero byte, whose padded tails are equal.
  h = (h ^ tail ^ (key.size() << 56)) * 0xC4CEB9FE1A85EC53ull;
  // Slots are chosen by the low bits, so the high half is folded into them.
  return h ^ (h >> 32);
}

} // namespace

TreeBuilder::TreeBuilder(Storage &storage, std::size_t expected_nodes) : storage_(storage) {
  storage_.nodes.reserve(expected_nodes);
  storage_.entries.reserve(expected_nodes);
  next_.reserve(expected_nodes);
  owner_.reserve(expected_nodes);
  tables_.reserve(expected_nodes / 8);
}

// Callers keep the returned index rather than a reference, since a later push may move the nodes.
std::uint32_t TreeBuilder::add_node(const Node &node) {
  storage_.nodes.push_back(node);
  return static_cast<std::uint32_t>(storage_.nodes.size() - 1);
}

std::uint32_t TreeBuilder::new_table(TableForm form, Span span, std::uint32_t depth,
                                     std::uint8_t flags) {
  Node node{};
  node.kind = Kind::table;
  node.form = static_cast<std::uint8_t>(form);
  node.flags = flags;
  node.span = span;
  // Until `finish`, `first` is the table's id, an index into `tables_`, and not a position in the
  // storage. The count stays 0 here; the running count is in the build record.
  node.payload.range = Range{static_cast<std::uint32_t>(tables_.size()), 0};
  tables_.emplace_back();
  tables_.back().depth = depth;
  return add_node(node);
}

std::uint32_t TreeBuilder::depth(std::uint32_t table) const {
  return tables_[storage_.nodes[table].payload.range.first].depth;
}

std::uint32_t TreeBuilder::new_array_of_tables(Span span) {
  Node node{};
  node.kind = Kind::array;
  node.form = static_cast<std::uint8_t>(ArrayForm::array_of_tables);
  node.span = span;
  node.payload.range = Range{static_cast<std::uint32_t>(arrays_of_tables_.size()), 0};
  arrays_of_tables_.emplace_back();
  return add_node(node);
}

void TreeBuilder::append_element(std::uint32_t array_of_tables, std::uint32_t table) {
  arrays_of_tables_[storage_.nodes[array_of_tables].payload.range.first].push_back(table);
}

// Requires an earlier `append_element` on this array, as `back` needs a non-empty list.
std::uint32_t TreeBuilder::last_element(std::uint32_t array_of_tables) const {
  return arrays_of_tables_[storage_.nodes[array_of_tables].payload.range.first].back();
}

std::uint32_t TreeBuilder::find(std::uint32_t table, std::string_view key) const {
  const std::uint32_t id = storage_.nodes[table].payload.range.first;
  const TableBuild &build = tables_[id];
  if (build.indexed) {
    std::uint32_t slot = slot_of(id, key);
    return slots_[slot] == no_index ? no_index : storage_.entries[slots_[slot]].value;
  }
  for (std::uint32_t e = build.first; e != no_index; e = next_[e]) {
    if (storage_.entries[e].key_text() == key)
      return storage_.entries[e].value;
  }
  return no_index;
}

void TreeBuilder::insert(std::uint32_t table, std::string_view key, Span key_span,
                         std::uint32_t value) {
  const std::uint32_t id = storage_.nodes[table].payload.range.first;
  const auto entry = static_cast<std::uint32_t>(storage_.entries.size());
  storage_.entries.push_back(
      Entry{key.data(), static_cast<std::uint32_t>(key.size()), key_span, value});
  // `next_` and `owner_` grow in step with the entries, so one entry number indexes all three.
  // Both must be filled before `index_entry`, which reads the owner.
  next_.push_back(no_index);
  owner_.push_back(id);
  TableBuild &build = tables_[id];
  if (build.last == no_index)
    build.first = entry;
  else
    next_[build.last] = entry;
  build.last = entry;
  ++build.count;
  if (build.indexed) {
    index_entry(entry);
  } else if (build.count > linear_search_limit) {
    // The thirteenth key gets here: the twelve older entries and the new one are indexed together,
    // and later keys go in one by one through the branch above.
    build.indexed = true;
    for (std::uint32_t e = build.first; e != no_index; e = next_[e])
      index_entry(e);
  }
}

// The slot that holds `key` of table `id`, or the empty slot where it would go.
std::uint32_t TreeBuilder::slot_of(std::uint32_t id, std::string_view key) const {
  // The mask works because the slot count is a power of two: 64 at first, then doubled.
  const auto mask = static_cast<std::uint32_t>(slots_.size() - 1);
  auto slot = static_cast<std::uint32_t>(hash_key(id, key)) & mask;
  // Linear probing ends at the first empty slot. That is enough because entries are never removed,
  // and `index_entry` leaves at least half of the slots empty, so the loop terminates.
  while (slots_[slot] != no_index) {
    const std::uint32_t e = slots_[slot];
    if (owner_[e] == id && storage_.entries[e].key_text() == key)
      return slot;
    slot = (slot + 1) & mask;
  }
  return slot;
}

void TreeBuilder::index_entry(std::uint32_t entry) {
  // Growing comes before the slot is chosen, since it changes the mask. With 64 slots, the 33rd
  // entry makes 66 > 64 and doubles them; the very first entry makes 2 > 0 and creates them.
  if ((indexed_entries_ + 1) * 2 > slots_.size())
    grow_index();
  slots_[slot_of(owner_[entry], storage_.entries[entry].key_text())] = entry;
  ++indexed_entries_;
}

void TreeBuilder::grow_index() {
  std::vector<std::uint32_t> old = std::move(slots_);
  slots_.assign(std::max<std::size_t>(64, old.size() * 2), no_index);
  // Each entry is placed anew because its slot depends on the mask. The number of indexed entries
  // stays the same.
  for (std::uint32_t e : old) {
    if (e != no_index)
      slots_[slot_of(owner_[e], storage_.entries[e].key_text())] = e;
  }
}

void TreeBuilder::lay_out_table(Node &node) {
  const TableBuild &build = tables_[node.payload.range.first];
  // `order` and `sorted` always grow together, so a single range serves for both.
  const auto first = static_cast<std::uint32_t>(storage_.order.size());
  for (std::uint32_t e = build.first; e != no_index; e = next_[e]) {
    storage_.order.push_back(e);
    storage_.sorted.push_back(e);
  }
  auto begin = storage_.sorted.begin() + first;
  // `string_view` compares chars as unsigned bytes, which gives the ascending byte order that
  // `Table::find` relies on for its binary search.
  std::sort(begin, begin + build.count, [this](std::uint32_t a, std::uint32_t b) {
    return storage_.entries[a].key_text() < storage_.entries[b].key_text();
  });
  node.payload.range = Range{first, build.count};
}

void TreeBuilder::finish() {
  storage_.order.reserve(storage_.entries.size());
  storage_.sorted.reserve(storage_.entries.size());
  for (Node &node : storage_.nodes) {
    if (node.kind == Kind::table) {
      // Replaces the table id in the payload, after which `find`, `insert` and `depth` would
      // misread this node.
      lay_out_table(node);
    } else if (node.kind == Kind::array &&
               node.form == static_cast<std::uint8_t>(ArrayForm::array_of_tables)) {
      const auto &tables = arrays_of_tables_[node.payload.range.first];
      const auto first = static_cast<std::uint32_t>(storage_.elements.size());
      storage_.elements.insert(storage_.elements.end(), tables.begin(), tables.end());
      node.payload.range = Range{first, static_cast<std::uint32_t>(tables.size())};
    }
  }
}

} // namespace toml::detail
