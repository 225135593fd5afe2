/*
 * Holds the reading rules that do not depend on the record type, so the RecordReader template only
 * has to supply key declarations and a sink. The kind of the value picks the path: key by key for
 * a table, by position for an array, and a refusal for anything else. Both reading paths pass the
 * declared index of a key to the sink and stop at the first failure. Fields read before that are
 * already stored, so the caller drops the record when an error comes back.
 */
#include "src/config/parse/record_reader.h"

#include "src/config/parse/found.h"

#include <algorithm>

namespace zarvo::config {
namespace {

std::string expected_keys(std::span<const KeyDecl> keys) {
  std::vector<std::string_view> names;
  names.reserve(keys.size());
  for (const KeyDecl &decl : keys) {
    names.push_back(decl.key);
  }
  return expected_names(names);
}

std::string unknown_field(std::string_view key, std::span<const KeyDecl> keys) {
  return "unknown field `" + std::string(key) + "`, expected " + expected_keys(keys);
}

// Both reading paths go through here, so a failure that a field reader returned without a place
// gets the span of the value it was reading.
ReadResult<void> read_field(FieldSink &sink, std::size_t index, const toml::Value &value) {
  auto read = sink.read_field(index, value);
  if (!read) {
    return std::unexpected(with_span(std::move(read.error()), value.span()));
  }
  return {};
}

ReadResult<void> read_table(const toml::Table &table, std::span<const KeyDecl> keys,
                            FieldSink &sink) {
  // Indexed like `keys`, not like the table, so the loop at the end finds the first missing key in
  // declaration order.
  std::vector<bool> present(keys.size(), false);
  // Nothing is sorted here: the byte order of reading is the order in which the table yields its
  // members.
  for (const toml::Member member : table) {
    const auto found = std::ranges::find(keys, member.key, &KeyDecl::key);
    if (found == keys.end()) {
      return read_failure(unknown_field(member.key, keys), member.key_span);
    }
    // The same index selects the field's reader in the sink, because RecordReader::key appends to
    // both of its lists together.
    const auto index = static_cast<std::size_t>(found - keys.begin());
    present[index] = true;
    if (auto read = read_field(sink, index, member.value); !read) {
      return read;
    }
  }
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (!present[i] && keys[i].presence == Presence::required) {
      return read_failure("missing field `" + std::string(keys[i].key) + "`", table.span());
    }
  }
  return {};
}

ReadResult<void> read_positional(const toml::Array &array, std::string_view record,
                                 std::span<const KeyDecl> keys, FieldSink &sink) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (i < array.size()) {
      if (auto read = read_field(sink, i, array[i]); !read) {
        return read;
      }
    } else if (keys[i].presence != Presence::defaulted) {
      // The length reported is the index of the key that could not be filled, which can exceed the
      // array's size: `site = []` passes over the defaulted base_path and reports 1.
      return read_failure("invalid length " + std::to_string(i) + ", expected struct " +
                              std::string(record) + " with " + std::to_string(keys.size()) +
                              (keys.size() == 1 ? " element" : " elements"),
                          array.span());
    }
  }
  return {};
}

} // namespace

ReadResult<void> read_record_value(const toml::Value &value, std::string_view record,
                                   std::span<const KeyDecl> keys, FieldSink &sink) {
  switch (value.kind()) {
  case toml::Kind::table:
    return read_table(value.as_table(), keys, sink);
  case toml::Kind::array:
    return read_positional(value.as_array(), record, keys, sink);
  case toml::Kind::date_time:
    return read_failure(unknown_field("$__toml_private_datetime", keys), value.span());
  default:
    return read_failure("invalid type: " + describe_found(value) + ", expected struct " +
                            std::string(record),
                        value.span());
  }
}

} // namespace zarvo::config
