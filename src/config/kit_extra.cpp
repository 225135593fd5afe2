/*
 * Turns a parsed TOML table into a tree of typed values with spans, and looks keys up in the
 * result. Reading is recursive: a table reads each member through read_value, which hands arrays
 * and nested tables back to their own readers, with the mode passed down unchanged. The first
 * error met stops the walk and travels up as it is, so its span still points at the innermost
 * value at fault.
 */
#include "src/config/kit_extra.h"

#include "src/config/failure.h"

#include <algorithm>
#include <cmath>

namespace zarvo::config {
namespace {

using ReadValue = std::expected<KitExtraValue, KitExtraError>;

// Declared ahead because arrays and values read each other in turn.
ReadValue read_value(const toml::Value &value, KitExtraMode mode);

std::unexpected<KitExtraError> extra_error(std::string message, toml::Span span) {
  return std::unexpected(KitExtraError{std::move(message), to_span(span)});
}

ReadValue read_array(const toml::Array &array, toml::Span span, KitExtraMode mode) {
  std::vector<KitExtraValue> entries;
  for (const toml::Value element : array) {
    auto entry = read_value(element, mode);
    if (!entry) {
      return std::unexpected(std::move(entry.error()));
    }
    entries.push_back(std::move(*entry));
  }
  // In values mode an empty array passes, and the type check below then has nothing to compare.
  if (mode == KitExtraMode::schema && entries.empty()) {
    return extra_error("kit extra schema arrays must not be empty", span);
  }
  for (const KitExtraValue &entry : entries) {
    // Only the outermost type is compared, so [[1], ["x"]] passes as two arrays, while ["x", 1]
    // fails at the 1.
    if (entry.type_name() != entries.front().type_name()) {
      return std::unexpected(
          KitExtraError{"kit extra schema arrays must contain one TOML value type", entry.span});
    }
  }
  return KitExtraValue{std::move(entries), to_span(span)};
}

ReadValue read_table_value(const toml::Table &table, toml::Span span, KitExtraMode mode) {
  auto read = read_kit_extra_table(table, mode);
  if (!read) {
    return std::unexpected(std::move(read.error()));
  }
  return KitExtraValue{std::move(*read), to_span(span)};
}

ReadValue read_value(const toml::Value &value, KitExtraMode mode) {
  const diagnostics::Span span = to_span(value.span());
  switch (value.kind()) {
  case toml::Kind::string:
    return KitExtraValue{std::string(value.as_string()), span};
  case toml::Kind::integer:
    // 9223372036854775808 is one above the largest signed 64-bit value, so it ends in the error
    // below.
    if (const auto integer = value.as_integer().to_i64()) {
      return KitExtraValue{*integer, span};
    }
    return extra_error("kit extra integers must fit in a signed 64-bit integer", value.span());
  case toml::Kind::floating:
    if (!std::isfinite(value.as_float())) {
      return extra_error("kit extra floating-point values must be finite", value.span());
    }
    return KitExtraValue{value.as_float(), span};
  case toml::Kind::boolean:
    return KitExtraValue{value.as_boolean(), span};
  case toml::Kind::date_time:
    return KitExtraValue{KitExtraDateTime{toml::to_toml_text(value.as_date_time())}, span};
  case toml::Kind::array:
    return read_array(value.as_array(), value.span(), mode);
  case toml::Kind::table:
    return read_table_value(value.as_table(), value.span(), mode);
  }
  // Each case above returns, so only a kind outside them gets here.
  return extra_error("kit extra must contain a TOML value", {});
}

} // namespace

const KitExtraValue *KitExtraTable::find(std::string_view key) const {
  // Binary search, which relies on entries being sorted by key. The pointer returned points into
  // entries, so changing that vector can leave it dangling.
  const auto it = std::ranges::lower_bound(entries, key, {}, &KitExtraEntry::key);
  return it != entries.end() && it->key == key ? &it->value : nullptr;
}

std::string_view KitExtraValue::type_name() const {
  // Indexed by the variant's active alternative: the names must stay in the order of the types in
  // KitExtraValue::value.
  static constexpr std::string_view names[] = {"string",   "integer", "float", "boolean",
                                               "datetime", "array",   "table"};
  return names[value.index()];
}

std::expected<KitExtraTable, KitExtraError> read_kit_extra_table(const toml::Table &table,
                                                                 KitExtraMode mode) {
  KitExtraTable result;
  for (const toml::Member member : table.in_document_order()) {
    auto value = read_value(member.value, mode);
    if (!value) {
      return std::unexpected(std::move(value.error()));
    }
    result.entries.push_back({std::string(member.key), std::move(*value)});
  }
  // Sorted only after all members are read, so errors follow document order: "b = inf" before "a =
  // nan" reports inf. Nested tables were already sorted by their own call.
  std::ranges::sort(result.entries, {}, &KitExtraEntry::key);
  return result;
}

} // namespace zarvo::config
