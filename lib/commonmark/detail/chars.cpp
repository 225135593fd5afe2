#include "lib/commonmark/detail/chars.h"

#include <unicode/uchar.h>

namespace commonmark::detail {

bool is_ascii_punctuation(char c) {
  return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') ||
         (c >= '{' && c <= '~');
}

Decoded decode_at(std::string_view s, std::size_t pos) {
  if (pos >= s.size())
    return {0, 0};
  auto b0 = static_cast<unsigned char>(s[pos]);
  if (b0 < 0x80)
    return {b0, 1};
  std::size_t len = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 0;
  if (len == 0 || b0 > 0xF4 || pos + len > s.size())
    return {0xFFFD, 1};
  char32_t cp = b0 & (0x7F >> len);
  for (std::size_t i = 1; i < len; ++i) {
    auto b = static_cast<unsigned char>(s[pos + i]);
    if ((b & 0xC0) != 0x80)
      return {0xFFFD, 1};
    cp = (cp << 6) | (b & 0x3F);
  }
  return {cp, len};
}

char32_t decode_before(std::string_view s, std::size_t pos) {
  if (pos == 0)
    return U'\n';
  std::size_t start = pos - 1;
  while (start > 0 && pos - start < 4 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80)
    --start;
  Decoded d = decode_at(s, start);
  return start + d.length == pos ? d.cp : 0xFFFD;
}

bool is_unicode_whitespace(char32_t cp) {
  if (cp < 0x80)
    return cp == ' ' || cp == '\t' || cp == '\n' || cp == '\f' || cp == '\r';
  return u_charType(static_cast<UChar32>(cp)) == U_SPACE_SEPARATOR;
}

bool is_unicode_punctuation(char32_t cp) {
  if (cp < 0x80)
    return is_ascii_punctuation(static_cast<char>(cp));
  switch (u_charType(static_cast<UChar32>(cp))) {
  case U_DASH_PUNCTUATION:
  case U_START_PUNCTUATION:
  case U_END_PUNCTUATION:
  case U_CONNECTOR_PUNCTUATION:
  case U_OTHER_PUNCTUATION:
  case U_INITIAL_PUNCTUATION:
  case U_FINAL_PUNCTUATION:
  case U_MATH_SYMBOL:
  case U_CURRENCY_SYMBOL:
  case U_MODIFIER_SYMBOL:
  case U_OTHER_SYMBOL:
    return true;
  default:
    return false;
  }
}

void append_utf8(std::string &out, char32_t cp) {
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

void append_replacing_nul(std::string &out, std::string_view s) {
  std::size_t from = 0;
  for (std::size_t nul = s.find('\0'); nul != std::string_view::npos; nul = s.find('\0', from)) {
    out.append(s.substr(from, nul - from));
    out += "\xEF\xBF\xBD";
    from = nul + 1;
  }
  out.append(s.substr(from));
}

} // namespace commonmark::detail
