// The small vocabulary of a parsed TOML document: byte spans, value kinds
// and how a table or array was written.
#pragma once

#include <cstdint>

namespace toml {

// A byte range [start, end) in the parsed text.
struct Span {
  std::uint32_t start = 0;
  std::uint32_t end = 0;

  std::uint32_t length() const { return end - start; }
  friend bool operator==(const Span &, const Span &) = default;
};

enum class Kind : std::uint8_t { string, integer, floating, boolean, date_time, array, table };

// How a table came to be, for readers that must tell a table written with a
// header apart from one written inline.
enum class TableForm : std::uint8_t {
  root,         // the document's top-level table
  header,       // defined by a [header], or an element of an array of tables
  implicit,     // created only as the parent of a deeper [header]
  dotted,       // created by a dotted key such as a.b = 1
  inline_table, // written as { ... }, or created by a dotted key inside one
};

enum class ArrayForm : std::uint8_t {
  inline_array,    // written as [ ... ]
  array_of_tables, // made of [[header]] tables
};

} // namespace toml
