// UTF-8 decoding with the Unicode Standard's "maximal subpart" substitution,
// shared by everything that shows bytes of unknown quality to a user (paths,
// source excerpts, command-line arguments).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zarvo::diagnostics {

// One step of decoding: either a scalar value or one maximal ill-formed
// subpart. `length` is at least 1 whenever the step starts inside the text.
struct Utf8Step {
  char32_t scalar = 0; // U+FFFD when !valid
  std::size_t length = 0;
  bool valid = false;
};

// Decodes the character that starts at byte `pos` of `text` (pos < size).
Utf8Step decode_utf8(std::string_view text, std::size_t pos);

// True when every byte of `text` belongs to a well-formed UTF-8 sequence.
bool is_valid_utf8(std::string_view text);

// `text` with each maximal ill-formed subpart replaced by one U+FFFD.
std::string to_lossy_utf8(std::string_view text);

// Appends the UTF-8 encoding of the scalar value `c`.
void append_utf8(std::string &out, char32_t c);

} // namespace zarvo::diagnostics
