// Grows the document tree while the parser reads. Tables gain keys in any
// order over the document (a later header can add to an earlier table), so
// while parsing each table keeps its members as a linked list, with a hash
// index once it grows large; `finish` lays every table and array of tables
// out contiguously and sorts the key-order index.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "lib/toml/detail/storage.h"

namespace toml::detail {

// Node flag of a table made by dotted keys: only such tables may be extended
// by further dotted keys.
inline constexpr std::uint8_t dotted_flag = 2;

class TreeBuilder {
public:
  // `expected_nodes` sizes the buffers up front, so that a large document
  // is not copied over and over while they grow.
  TreeBuilder(Storage &storage, std::size_t expected_nodes);

  std::uint32_t add_node(const Node &node);
  // `depth` counts the tables and arrays around the new table (0 for the
  // root).
  std::uint32_t new_table(TableForm form, Span span, std::uint32_t depth, std::uint8_t flags = 0);
  std::uint32_t depth(std::uint32_t table) const;
  std::uint32_t new_array_of_tables(Span span);
  void append_element(std::uint32_t array_of_tables, std::uint32_t table);
  std::uint32_t last_element(std::uint32_t array_of_tables) const;

  // The value node under `key` in `table`, or no_index.
  std::uint32_t find(std::uint32_t table, std::string_view key) const;
  // Adds a key that `find` did not find.
  void insert(std::uint32_t table, std::string_view key, Span key_span, std::uint32_t value);

  // Lays out the finished tree in the storage.
  void finish();

private:
  struct TableBuild {
    std::uint32_t first = no_index;
    std::uint32_t last = no_index;
    std::uint32_t count = 0;
    std::uint32_t depth = 0;
    bool indexed = false;
  };
  std::uint32_t slot_of(std::uint32_t table, std::string_view key) const;
  void index_entry(std::uint32_t entry);
  void grow_index();
  void lay_out_table(Node &node);

  Storage &storage_;
  std::vector<TableBuild> tables_;
  // Per entry of the storage: the next entry of its table and its table.
  std::vector<std::uint32_t> next_;
  std::vector<std::uint32_t> owner_;
  std::vector<std::vector<std::uint32_t>> arrays_of_tables_;
  std::vector<std::uint32_t> slots_; // open addressing over entries of indexed tables
  std::uint32_t indexed_entries_ = 0;
};

} // namespace toml::detail
