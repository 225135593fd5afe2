// Kit extra settings as read from a TOML table with their spans: the site's
// [kit].extra values in zarvo.toml, and a kit's own [extra] schema.
#pragma once

#include "src/diagnostics/diagnostic.h"

#include "lib/toml/document.h"

#include <cstdint>
#include <expected>
#include <string>
#include <variant>
#include <vector>

namespace zarvo::config {

struct KitExtraEntry;
struct KitExtraValue;

// Keys with their values, in byte order of the keys; each key once.
struct KitExtraTable {
  std::vector<KitExtraEntry> entries;

  const KitExtraValue *find(std::string_view key) const;
};

// A date-time, kept as its TOML text.
struct KitExtraDateTime {
  std::string text;
};

// One value and where it was written. Arrays hold values of one type.
struct KitExtraValue {
  std::variant<std::string, std::int64_t, double, bool, KitExtraDateTime,
               std::vector<KitExtraValue>, KitExtraTable>
      value;
  diagnostics::Span span;

  // "string", "integer", "float", "boolean", "datetime", "array" or "table".
  std::string_view type_name() const;
};

struct KitExtraEntry {
  std::string key;
  KitExtraValue value;
};

// Schema mode refuses empty arrays, which would declare no entry type.
enum class KitExtraMode { schema, values };

// Why a table cannot be read: a message and the span of the value.
struct KitExtraError {
  std::string message;
  diagnostics::Span span;
};

// Reads a table and everything in it. Entries are read in document order
// (the first fault in the file wins) and kept in key order. Floats must be
// finite, integers fit in 64 signed bits, and arrays hold one type.
std::expected<KitExtraTable, KitExtraError> read_kit_extra_table(const toml::Table &table,
                                                                 KitExtraMode mode);

} // namespace zarvo::config
