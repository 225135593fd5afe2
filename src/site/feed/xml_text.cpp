/*
 * Decodes a text one code point at a time and stops at the first that is malformed or outside XML
 * 1.0's ranges, handing back its U+ spelling.
 */
#include "src/site/feed/xml_text.h"

#include "lib/utf8/utf8.h"

#include <cstdio>

namespace zarvo::site::feed {
namespace {

bool is_xml_char(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

std::string code_point_text(char32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  return text;
}

} // namespace

std::optional<std::string> first_forbidden_xml_char(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const utf8::Decoded decoded = utf8::decode(text, i);
    if (!decoded.valid || !is_xml_char(decoded.scalar)) {
      return code_point_text(decoded.scalar);
    }
    // Advances by the whole sequence, so the next decode starts on a character boundary.
    i += decoded.length;
  }
  return std::nullopt;
}

} // namespace zarvo::site::feed
