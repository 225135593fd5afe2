/*
 * Recognises Unicode white space and trims it from either end of a string. The trimming functions
 * return views into the caller's text, so that text must outlive them.
 */
#include "vexa/src/text/white_space.h"

#include "lib/utf8/utf8.h"

namespace vexa::text {

bool is_white_space(char32_t c) {
  if (c <= 0x20)
    return c == 0x20 || (c >= 0x09 && c <= 0x0D);
  switch (c) {
  case 0x85:
  case 0xA0:
  case 0x1680:
  case 0x2028:
  case 0x2029:
  case 0x202F:
  case 0x205F:
  case 0x3000:
    return true;
  default:
    // The range ends at U+200A, so the zero width space U+200B is not white space.
    return c >= 0x2000 && c <= 0x200A;
  }
}

bool is_all_white_space(std::string_view text) {
  return trim_start_white_space(text).empty();
}

std::string_view trim_start_white_space(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const utf8::Decoded d = utf8::decode(text, pos);
    // An invalid sequence stops the trimming, so `is_all_white_space` is false for text containing
    // one.
    if (!d.valid || !is_white_space(d.scalar))
      break;
    pos += d.length;
  }
  return text.substr(pos);
}

std::string_view trim_end_white_space(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0) {
    // Steps back by whole characters, so a multi-byte space is removed completely or not at all.
    const utf8::Decoded d = utf8::decode_before(text, end);
    if (!d.valid || !is_white_space(d.scalar))
      break;
    end -= d.length;
  }
  return text.substr(0, end);
}

} // namespace vexa::text
