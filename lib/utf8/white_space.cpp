/*
 * Trims and tests white space at the ends of UTF-8 text. Each trim moves a byte index inward one
 * character at a time: a byte below 0x80 is judged directly, while from 0x80 up the character is
 * decoded and put to the Unicode property. The results are views into the caller's text, so they
 * must not outlive its bytes.
 */
#include "lib/utf8/white_space.h"

#include "lib/utf8/utf8.h"

#include <unicode/uchar.h>

namespace utf8 {
namespace {

// An ASCII byte is always a character of its own: trimming decodes only
// the bytes from 0x80 up.
bool is_ascii_white_space(unsigned char c) {
  // The range from '\t' to '\r' is 0x09 to 0x0D without gaps.
  return c == ' ' || (c >= '\t' && c <= '\r');
}

} // namespace

bool is_white_space(char32_t c) {
  if (c < 0x80) {
    return is_ascii_white_space(static_cast<unsigned char>(c));
  }
  return u_isUWhiteSpace(static_cast<UChar32>(c));
}

std::string_view trim_start_white_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const auto byte = static_cast<unsigned char>(text[begin]);
    if (byte < 0x80) {
      if (!is_ascii_white_space(byte)) {
        break;
      }
      ++begin;
      continue;
    }
    const Decoded c = decode(text, begin);
    if (!is_white_space(c.scalar)) {
      break;
    }
    begin += c.length;
  }
  return text.substr(begin);
}

std::string_view trim_end_white_space(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0) {
    const auto byte = static_cast<unsigned char>(text[end - 1]);
    // No byte of a multi-byte UTF-8 character is below 0x80, so this last byte alone is the whole
    // character.
    if (byte < 0x80) {
      if (!is_ascii_white_space(byte)) {
        break;
      }
      --end;
      continue;
    }
    const Decoded c = decode_before(text, end);
    if (!is_white_space(c.scalar)) {
      break;
    }
    end -= c.length;
  }
  return text.substr(0, end);
}

std::string_view trim_white_space(std::string_view text) {
  return trim_end_white_space(trim_start_white_space(text));
}

bool ends_with_white_space(std::string_view text) {
  // back() is undefined on an empty view.
  if (text.empty()) {
    return false;
  }
  const auto byte = static_cast<unsigned char>(text.back());
  if (byte < 0x80) {
    return is_ascii_white_space(byte);
  }
  return is_white_space(decode_before(text, text.size()).scalar);
}

} // namespace utf8
