// The Unicode character data that Markdown rendering judges text by.
#pragma once

#include "lib/utf8/utf8.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace zarvo::markdown::detail {

// Calls `each(scalar, offset, length)` for every character of `text`; an
// ill-formed sequence reads as U+FFFD.
template <class Each> void for_each_character(std::string_view text, Each each) {
  for (std::size_t pos = 0; pos < text.size();) {
    const utf8::Decoded c = utf8::decode(text, pos);
    each(c.scalar, pos, c.length);
    pos += c.length;
  }
}

// General Category Mn, Mc or Me.
bool is_combining_mark(char32_t c);
// An ASCII letter or digit, or a character with the Alphabetic property or of
// General Category Nd, Nl or No.
bool is_alphanumeric(char32_t c);

// The full Unicode lowercase mapping of `text` (root locale, so a final
// capital sigma becomes a final small sigma).
std::string to_lower(std::string_view text);

// The NFC form of `text`.
std::string to_nfc(std::string_view text);

} // namespace zarvo::markdown::detail
