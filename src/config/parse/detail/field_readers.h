// Small adapters that turn the value readers into the one-argument
// functions that record declarations take.
#pragma once

#include "src/config/parse/values.h"

#include <array>
#include <cstdint>
#include <string>
#include <type_traits>

namespace zarvo::config::parse::detail {

inline ReadResult<Spanned<std::uint64_t>> read_u64(const toml::Value &value) {
  return read_unsigned(value, UnsignedWord::u64);
}

inline ReadResult<Spanned<std::uint64_t>> read_usize(const toml::Value &value) {
  return read_unsigned(value, UnsignedWord::usize);
}

// A list of texts, each element with its span, the list with its own.
inline ReadResult<Spanned<std::vector<Spanned<std::string>>>>
read_text_list(const toml::Value &value) {
  return read_list(value, read_text);
}

// An enumerated value with its span.
template <class E, std::size_t N> auto spanned_enum(const std::array<std::string_view, N> &names) {
  return [&names](const toml::Value &value) { return read_enum<E>(value, names); };
}

// An enumerated value without its span.
template <class E, std::size_t N> auto plain_enum(const std::array<std::string_view, N> &names) {
  return [&names](const toml::Value &value) -> ReadResult<E> {
    auto read = read_enum<E>(value, names);
    if (!read) {
      return std::unexpected(std::move(read.error()));
    }
    return read->value;
  };
}

// A value read by `read`, kept with the span of the value.
template <class Read> auto spanned(Read read) {
  using Value = typename std::invoke_result_t<Read, const toml::Value &>::value_type;
  return [read](const toml::Value &value) -> ReadResult<Spanned<Value>> {
    auto read_value = read(value);
    if (!read_value) {
      return std::unexpected(std::move(read_value.error()));
    }
    return Spanned<Value>{std::move(*read_value), value.span()};
  };
}

// A map of named entries whose values `reader` reads.
template <class Reader> auto named_map(Reader reader) {
  return [reader](const toml::Value &value) { return read_named_map(value, reader); };
}

} // namespace zarvo::config::parse::detail
