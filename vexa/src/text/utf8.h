// UTF-8 decoding helpers shared by the lexer, error reports and value printing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vexa::text {

/// One decoded character: its scalar value and its length in bytes. An invalid
/// sequence decodes as U+FFFD with `valid` false; its length is the maximal
/// invalid prefix (at least one byte), so lossy decoding makes progress.
struct Decoded {
  char32_t code_point;
  std::size_t length;
  bool valid;
};

/// Decodes the character that starts at byte `pos` of `text` (pos < size).
Decoded decode_utf8(std::string_view text, std::size_t pos);

/// Number of characters in `text`; an invalid sequence counts as one character.
std::size_t count_chars(std::string_view text);

/// Appends the UTF-8 encoding of `code_point`.
void append_utf8(std::string &out, char32_t code_point);

/// `bytes` read as UTF-8 with every invalid sequence replaced by U+FFFD.
std::string to_utf8_lossy(std::string_view bytes);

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
