#include "src/site/feed/xml_text.h"

#include "lib/utf8/utf8.h"

#include <cstdio>

namespace zarvo::site::feed {
namespace {

// The entity that replaces `byte`, or none.
std::string_view entity_of(char byte) {
  switch (byte) {
  case '&':
    return "&amp;";
  case '<':
    return "&lt;";
  case '>':
    return "&gt;";
  case '"':
    return "&quot;";
  case '\'':
    return "&apos;";
  default:
    return {};
  }
}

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

void escape_xml_text(std::string &out, std::string_view text) {
  std::size_t plain = 0; // start of the run not yet appended
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::string_view entity = entity_of(text[i]);
    if (!entity.empty()) {
      out.append(text.substr(plain, i - plain)).append(entity);
      plain = i + 1;
    }
  }
  out.append(text.substr(plain));
}

std::size_t escaped_xml_length(std::string_view text) {
  std::size_t length = 0;
  for (const char byte : text) {
    const std::string_view entity = entity_of(byte);
    length += entity.empty() ? 1 : entity.size();
  }
  return length;
}

std::optional<std::string> first_forbidden_xml_char(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const utf8::Decoded decoded = utf8::decode(text, i);
    if (!decoded.valid || !is_xml_char(decoded.scalar)) {
      return code_point_text(decoded.scalar);
    }
    i += decoded.length;
  }
  return std::nullopt;
}

} // namespace zarvo::site::feed
