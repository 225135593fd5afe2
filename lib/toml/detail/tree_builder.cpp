#include "lib/toml/detail/tree_builder.h"

#include <algorithm>
#include <cstring>

namespace toml::detail {
namespace {

// Tables up to this size are searched by walking their list; larger ones get
// hash slots, so that a table with many keys stays linear to build.
constexpr std::uint32_t linear_search_limit = 12;

std::uint64_t hash_key(std::uint32_t table, std::string_view key) {
  std::uint64_t h = 0x9E3779B97F4A7C15ull ^ (table * 0xFF51AFD7ED558CCDull);
  const char *p = key.data();
  std::size_t n = key.size();
  while (n >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    h = (h ^ word) * 0x100000001B3ull;
    h ^= h >> 29;
    p += 8;
    n -= 8;
  }
  std::uint64_t tail = 0;
  std::memcpy(&tail, p, n);
  h = (h ^ tail ^ (key.size() << 56)) * 0xC4CEB9FE1A85EC53ull;
  return h ^ (h >> 32);
}

} // namespace

TreeBuilder::TreeBuilder(Storage &storage, std::size_t expected_nodes) : storage_(storage) {
  storage_.nodes.reserve(expected_nodes);
  links_.reserve(expected_nodes);
  tables_.reserve(expected_nodes / 8);
}

std::uint32_t TreeBuilder::add_node(const Node &node) {
  storage_.nodes.push_back(node);
  return static_cast<std::uint32_t>(storage_.nodes.size() - 1);
}

std::uint32_t TreeBuilder::new_table(TableForm form, Span span, std::uint8_t flags) {
  Node node{};
  node.kind = Kind::table;
  node.form = static_cast<std::uint8_t>(form);
  node.flags = flags;
  node.span = span;
  node.payload.range = Range{static_cast<std::uint32_t>(tables_.size()), 0};
  tables_.emplace_back();
  return add_node(node);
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

std::uint32_t TreeBuilder::last_element(std::uint32_t array_of_tables) const {
  return arrays_of_tables_[storage_.nodes[array_of_tables].payload.range.first].back();
}

std::uint32_t TreeBuilder::find(std::uint32_t table, std::string_view key) const {
  const std::uint32_t id = storage_.nodes[table].payload.range.first;
  const TableBuild &build = tables_[id];
  if (build.indexed) {
    std::uint32_t slot = slot_of(id, key);
    return slots_[slot] == no_index ? no_index : links_[slots_[slot]].value;
  }
  for (std::uint32_t link = build.first; link != no_index; link = links_[link].next) {
    if (links_[link].key == key)
      return links_[link].value;
  }
  return no_index;
}

void TreeBuilder::insert(std::uint32_t table, std::string_view key, Span key_span,
                         std::uint32_t value) {
  const std::uint32_t id = storage_.nodes[table].payload.range.first;
  const auto link = static_cast<std::uint32_t>(links_.size());
  links_.push_back(Link{key, key_span, value, no_index, id});
  TableBuild &build = tables_[id];
  if (build.last == no_index)
    build.first = link;
  else
    links_[build.last].next = link;
  build.last = link;
  ++build.count;
  if (build.indexed) {
    index_link(link);
  } else if (build.count > linear_search_limit) {
    build.indexed = true;
    for (std::uint32_t l = build.first; l != no_index; l = links_[l].next)
      index_link(l);
  }
}

// The slot that holds `key` of table `id`, or the empty slot where it would go.
std::uint32_t TreeBuilder::slot_of(std::uint32_t id, std::string_view key) const {
  const auto mask = static_cast<std::uint32_t>(slots_.size() - 1);
  auto slot = static_cast<std::uint32_t>(hash_key(id, key)) & mask;
  while (slots_[slot] != no_index) {
    const Link &l = links_[slots_[slot]];
    if (l.table == id && l.key == key)
      return slot;
    slot = (slot + 1) & mask;
  }
  return slot;
}

void TreeBuilder::index_link(std::uint32_t link) {
  if ((indexed_links_ + 1) * 2 > slots_.size())
    grow_index();
  slots_[slot_of(links_[link].table, links_[link].key)] = link;
  ++indexed_links_;
}

void TreeBuilder::grow_index() {
  std::vector<std::uint32_t> old = std::move(slots_);
  slots_.assign(std::max<std::size_t>(64, old.size() * 2), no_index);
  for (std::uint32_t link : old) {
    if (link != no_index)
      slots_[slot_of(links_[link].table, links_[link].key)] = link;
  }
}

void TreeBuilder::lay_out_table(Node &node) {
  const TableBuild &build = tables_[node.payload.range.first];
  const auto first = static_cast<std::uint32_t>(storage_.entries.size());
  for (std::uint32_t l = build.first; l != no_index; l = links_[l].next) {
    storage_.sorted.push_back(static_cast<std::uint32_t>(storage_.entries.size()));
    storage_.entries.push_back(Entry{links_[l].key, links_[l].key_span, links_[l].value});
  }
  auto begin = storage_.sorted.begin() + first;
  std::sort(begin, begin + build.count, [this](std::uint32_t a, std::uint32_t b) {
    return storage_.entries[a].key < storage_.entries[b].key;
  });
  node.payload.range = Range{first, build.count};
}

void TreeBuilder::finish() {
  storage_.entries.reserve(links_.size());
  storage_.sorted.reserve(links_.size());
  for (Node &node : storage_.nodes) {
    if (node.kind == Kind::table) {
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
