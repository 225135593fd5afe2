/*
 * Trims UTF-8 text one decoded character at a time, first from the front, then from the back. The
 * result is a view into the caller's text.
 */
#include "src/renderer/detail/white_space.h"

#include "lib/utf8/utf8.h"

namespace zarvo::renderer::detail {

// U+200B lies just past the 0x2000 to 0x200A range and is not white space.
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

std::string_view trim_white_space(std::string_view text) {
  while (!text.empty()) {
    const utf8::Decoded first = utf8::decode(text, 0);
    if (!first.valid || !is_white_space(first.scalar)) {
      break;
    }
    text.remove_prefix(first.length);
  }
  while (!text.empty()) {
    const utf8::Decoded last = utf8::decode_before(text, text.size());
    if (!last.valid || !is_white_space(last.scalar)) {
      break;
    }
    text.remove_suffix(last.length);
  }
  return text;
}

} // namespace zarvo::renderer::detail
