/*
 * Reads UTF-8 by letting the lead byte fix both the number of continuation bytes and the range of
 * the first one, and encodes code points by the usual 1 to 4 byte split.
 */
#include "lib/html/detail/utf8.h"

namespace html::detail {

Utf8Sequence read_utf8_sequence(std::string_view text, std::size_t at) {
  auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) {
    return {1, true};
  }
  std::size_t needed = 0;
  // Only the second byte can have a narrowed range; the loop resets the bounds to 80..BF after it.
  unsigned char lower = 0x80;
  unsigned char upper = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    needed = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    needed = 2;
    lower = lead == 0xE0 ? 0xA0 : 0x80; // no overlong forms
    upper = lead == 0xED ? 0x9F : 0xBF; // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    needed = 3;
    lower = lead == 0xF0 ? 0x90 : 0x80;
    upper = lead == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
  } else {
    return {1, false};
  }
  for (std::size_t i = 1; i <= needed; ++i) {
    if (at + i >= text.size()) {
      return {i, false};
    }
    auto byte = static_cast<unsigned char>(text[at + i]);
    if (byte < lower || byte > upper) {
      // The offending byte is not counted, so the caller meets it again as a lead: for ED A0 80,
      // A0 is above 9F, which gives length 1.
      return {i, false};
    }
    lower = 0x80;
    upper = 0xBF;
  }
  return {needed + 1, true};
}

void append_utf8(std::string &out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

} // namespace html::detail
