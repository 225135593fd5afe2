// UTF-8 helpers: the WHATWG decoder's view of a byte sequence, and encoding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace html::detail {

/// The sequence at text[at] (at < text.size()), as the WHATWG UTF-8 decoder
/// reads it: its length in bytes and whether it is a valid character. An
/// invalid sequence's length is the number of bytes that one U+FFFD replaces
/// (the maximal subpart), at least 1.
struct Utf8Sequence {
  std::size_t length;
  bool valid;
};
Utf8Sequence read_utf8_sequence(std::string_view text, std::size_t at);

/// Appends the UTF-8 encoding of a Unicode scalar value.
void append_utf8(std::string &out, std::uint32_t code_point);

} // namespace html::detail
