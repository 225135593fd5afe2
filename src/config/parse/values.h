// Readers of single TOML values by declared kind: text, boolean, unsigned
// integer, enumerated name, list, map of named entries and any value. Each
// takes one value and gives the read value or a ReadError with the message
// that its kind prescribes, at the value's span (elements and entries keep
// their own, narrower spans). Records are read by record_reader.h.
#pragma once

#include "src/config/parse/read_error.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zarvo::config {

// A TOML string: "invalid type: {found}, expected a string" otherwise.
ReadResult<Spanned<std::string>> read_text(const toml::Value &value);

// A TOML boolean: "invalid type: {found}, expected a boolean" otherwise.
ReadResult<Spanned<bool>> read_bool(const toml::Value &value);

// How messages name the unsigned integer a key holds: a 64-bit one, or one
// of the machine's word size. Both accept 0 to 2^64 - 1.
enum class UnsignedWord { u64, usize };

// A TOML integer from 0 to 2^64 - 1. A negative or too large integer gives
// "invalid value: {found}, expected {word}", another kind "invalid type:
// {found}, expected {word}".
ReadResult<Spanned<std::uint64_t>> read_unsigned(const toml::Value &value, UnsignedWord word);

// One member of a closed list of names, written as a string equal to a
// name, or as a table with exactly one key that is a name and whose value
// is an empty table or array. Gives the member's position in `names`.
ReadResult<Spanned<std::size_t>> read_enum_index(const toml::Value &value,
                                                 std::span<const std::string_view> names);

// Accepts every value. Integers inside it (arrays and tables included) must
// fit in a signed 64-bit integer, since the settings it holds keep them so.
ReadResult<void> read_any_checked(const toml::Value &value);

// Checks for the list reader: "invalid type: {found}, expected a sequence"
// unless the value is an array.
ReadResult<toml::Array> require_array(const toml::Value &value);

// Checks for the map readers: a table, else "invalid type: {found},
// expected a map"; a date-time, which reaches readers as a table of one
// marker key, gives "invalid type: string "$__toml_private_datetime",
// expected a spanned value".
ReadResult<toml::Table> require_map(const toml::Value &value);

// A failure without a span of its own takes `span`.
ReadError with_span(ReadError error, toml::Span span);

// An array whose elements are each read by `read_element`, in order; the
// first failing element ends the reading.
template <class Reader>
auto read_list(const toml::Value &value, Reader read_element)
    -> ReadResult<Spanned<std::vector<typename decltype(read_element(value))::value_type>>> {
  using Element = typename decltype(read_element(value))::value_type;
  auto array = require_array(value);
  if (!array) {
    return std::unexpected(std::move(array.error()));
  }
  Spanned<std::vector<Element>> list{{}, value.span()};
  list.value.reserve(array->size());
  for (const toml::Value element : *array) {
    auto read = read_element(element);
    if (!read) {
      return std::unexpected(with_span(std::move(read.error()), element.span()));
    }
    list.value.push_back(std::move(*read));
  }
  return list;
}

// One entry of a map of named entries: its name with the span of the key.
template <class T> struct Named {
  Spanned<std::string> name;
  T value;
};

// A map of named entries, visited and kept in ascending byte order of the
// names, each value read by `read_entry`; the first failure ends it.
template <class T> using NamedMap = std::vector<Named<T>>;

template <class Reader>
auto read_named_map(const toml::Value &value, Reader read_entry)
    -> ReadResult<NamedMap<typename decltype(read_entry(value))::value_type>> {
  using Entry = typename decltype(read_entry(value))::value_type;
  auto table = require_map(value);
  if (!table) {
    return std::unexpected(std::move(table.error()));
  }
  NamedMap<Entry> map;
  map.reserve(table->size());
  for (const toml::Member member : *table) {
    auto read = read_entry(member.value);
    if (!read) {
      return std::unexpected(with_span(std::move(read.error()), member.value.span()));
    }
    map.push_back({{std::string(member.key), member.key_span}, std::move(*read)});
  }
  return map;
}

// An enumeration E whose members are named by `names` in declaration order.
template <class E>
ReadResult<Spanned<E>> read_enum(const toml::Value &value,
                                 std::span<const std::string_view> names) {
  auto index = read_enum_index(value, names);
  if (!index) {
    return std::unexpected(std::move(index.error()));
  }
  return Spanned<E>{static_cast<E>(index->value), index->span};
}

} // namespace zarvo::config
