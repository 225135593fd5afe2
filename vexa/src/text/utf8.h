// What the template engine says about UTF-8 beyond decoding (which is
// lib/utf8's): character counts, and where and how a byte string fails.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vexa::text {

/// Number of characters in `text`; an invalid sequence counts as one character.
std::size_t count_chars(std::string_view text);

/// Where a byte string stops being valid UTF-8: `valid_up_to` bytes are fine;
/// `error_length` is the length of the bad sequence, or empty when the text is
/// cut off in the middle of a sequence at its end.
struct Utf8Failure {
  std::size_t valid_up_to;
  std::optional<std::size_t> error_length;
};

/// The first failure in `bytes`, or nothing when they are valid UTF-8.
std::optional<Utf8Failure> find_utf8_failure(std::string_view bytes);

/// "invalid utf-8 sequence of {n} bytes from index {i}" or
/// "incomplete utf-8 byte sequence from index {i}".
std::string describe_utf8_failure(const Utf8Failure &failure);

} // namespace vexa::text
