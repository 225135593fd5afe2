/*
 * Classifies characters by the CommonMark grammar, with plain range tests for ASCII and ICU's
 * general categories for the rest, and copies text with NUL bytes replaced.
 */
#include "lib/commonmark/detail/chars.h"

#include <unicode/uchar.h>

namespace commonmark::detail {

bool is_ascii_punctuation(char c) {
  return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') ||
         (c >= '{' && c <= '~');
}

bool is_unicode_whitespace(char32_t cp) {
  if (cp < 0x80)
    return cp == ' ' || cp == '\t' || cp == '\n' || cp == '\f' || cp == '\r';
  return u_charType(static_cast<UChar32>(cp)) == U_SPACE_SEPARATOR;
}

bool is_unicode_punctuation(char32_t cp) {
  // ASCII has its own test, which also covers symbols such as '$' and '+'.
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

void append_replacing_nul(std::string &out, std::string_view s) {
  std::size_t from = 0;
  // Copies the stretch before each NUL, then U+FFFD in UTF-8; text without NUL is appended in one
  // piece.
  for (std::size_t nul = s.find('\0'); nul != std::string_view::npos; nul = s.find('\0', from)) {
    out.append(s.substr(from, nul - from));
    out += "\xEF\xBF\xBD";
    from = nul + 1;
  }
  out.append(s.substr(from));
}

} // namespace commonmark::detail
