// The Unicode character data that Markdown rendering judges text by.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zarvo::markdown::detail {

// One character of UTF-8 text; an ill-formed sequence reads as U+FFFD.
struct Character {
  char32_t scalar = 0;
  std::size_t length = 0; // bytes
};

// The character that starts at byte `pos` of `text` (pos < size).
Character character_at(std::string_view text, std::size_t pos);

// Calls `each(scalar, offset, length)` for every character of `text`.
template <class Each> void for_each_character(std::string_view text, Each each) {
  for (std::size_t pos = 0; pos < text.size();) {
    const Character c = character_at(text, pos);
    each(c.scalar, pos, c.length);
    pos += c.length;
  }
}

bool is_white_space(char32_t c);
// General Category Mn, Mc or Me.
bool is_combining_mark(char32_t c);
// An ASCII letter or digit, or a character with the Alphabetic property or of
// General Category Nd, Nl or No.
bool is_alphanumeric(char32_t c);

// `text` without leading and trailing White_Space characters.
std::string_view trim_white_space(std::string_view text);

// True when `text` ends with a White_Space character.
bool ends_with_white_space(std::string_view text);

// The full Unicode lowercase mapping of `text` (root locale, so a final
// capital sigma becomes a final small sigma).
std::string to_lower(std::string_view text);

// The NFC form of `text`.
std::string to_nfc(std::string_view text);

} // namespace zarvo::markdown::detail
