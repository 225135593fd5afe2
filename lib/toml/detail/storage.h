// The flat storage behind a parsed document: every value is one 32-byte node
// in a vector, tables and arrays are ranges into shared index vectors, and
// strings point into the input or, when they held escapes, into an arena.
// Handles (Value, Table, Array) are an index and a pointer to this storage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "lib/toml/types.h"

namespace toml::detail {

inline constexpr std::uint32_t no_index = 0xFFFFFFFFu;

// A date-time packed into 16 bytes; see toml::DateTime for the meaning.
struct PackedDateTime {
  std::uint16_t year;
  std::uint8_t month, day;
  std::uint8_t hour, minute, second, fraction_digits;
  std::uint32_t nanosecond;
  std::int16_t offset_minutes;
  std::uint8_t parts; // bit 0 date, bit 1 time, bit 2 seconds, bit 3 offset
};

struct Range {
  std::uint32_t first;
  std::uint32_t count;
};

union Payload {
  struct {
    const char *data;
    std::size_t size;
  } text;
  struct {
    std::uint64_t low;
    std::uint64_t high;
  } magnitude;
  double number;
  bool boolean;
  PackedDateTime date_time;
  Range range; // table: into entries/sorted; array: into elements
};

struct Node {
  Payload payload;
  Span span;
  Kind kind;
  std::uint8_t form = 0;  // TableForm or ArrayForm
  std::uint8_t flags = 0; // integer: 1 when negative
};

// One key of one table, in the order keys were defined across the document.
struct Entry {
  const char *key;
  std::uint32_t key_size;
  Span key_span;
  std::uint32_t value;

  std::string_view key_text() const { return {key, key_size}; }
};

// Owns the text of strings that held escapes. Blocks never move, so views
// into them stay valid for the storage's life.
class Arena {
public:
  char *allocate(std::size_t size);

private:
  std::vector<std::unique_ptr<char[]>> blocks_;
  char *next_ = nullptr;
  std::size_t left_ = 0;
};

struct Storage {
  std::string_view text;
  std::vector<Node> nodes; // node 0 is the root table
  std::vector<Entry> entries;
  // Per table, a range of entry indices in document order and the same
  // range in key order; a table's payload range points into both.
  std::vector<std::uint32_t> order;
  std::vector<std::uint32_t> sorted;
  std::vector<std::uint32_t> elements;
  Arena arena;
};

} // namespace toml::detail
