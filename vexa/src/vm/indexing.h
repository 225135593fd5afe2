// What the machine does to values itself: field reads, indexing and slicing.
// Strings count characters, never bytes. Errors are Msg errors that the
// machine reports at a source range.
#pragma once

#include "vexa/include/errors/error.h"
#include "vexa/include/value/value.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>
#include <vector>

namespace vexa {

/// The entry of a map value under the string key `name`; null for other
/// kinds and missing keys.
const Value *get_field(const Value &value, std::string_view name);

/// The position `index` names in a sequence of `length`: an integer counts
/// from the start, a negative one from the end; nothing outside the
/// sequence; "{word} index must be an integer, got `{kind}`." for other kinds.
std::expected<std::optional<std::size_t>, Error>
index_from_value(const Value &index, std::size_t length, std::string_view word);

/// `base[index]`: a character of a string (keeping its mark), an element of
/// an array, an entry of a map; undefined when absent or for other kinds.
std::expected<Value, Error> get_item(const Value &base, const Value &index);

/// `base[start:end:step]` on strings (keeping their mark) and arrays.
std::expected<Value, Error> slice_value(const Value &base, std::optional<__int128> start,
                                        std::optional<__int128> end, std::optional<__int128> step);

/// Byte offsets of the characters of `text`, plus its length at the end.
std::vector<std::size_t> string_chars(std::string_view text);

} // namespace vexa
