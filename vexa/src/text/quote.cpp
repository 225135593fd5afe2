/*
 * Writes a string in double quotes with escapes, one decoded character at a time. `append_quoted`
 * handles the short escapes itself and asks ICU about characters outside printable ASCII; what may
 * not be shown goes to `append_unicode_escape`.
 */
#include "vexa/src/text/quote.h"

#include "lib/utf8/utf8.h"

#include <unicode/uchar.h>

namespace vexa::text {
namespace {

// Not printable: controls, format characters, surrogates, private use,
// unassigned code points, and separators other than the plain space.
bool is_printable(char32_t c) {
  switch (u_charType(static_cast<UChar32>(c))) {
  case U_CONTROL_CHAR:
  case U_FORMAT_CHAR:
  case U_SURROGATE:
  case U_PRIVATE_USE_CHAR:
  case U_UNASSIGNED:
  case U_LINE_SEPARATOR:
  case U_PARAGRAPH_SEPARATOR:
    return false;
  case U_SPACE_SEPARATOR:
    return c == U' ';
  default:
    return true;
  }
}

bool needs_unicode_escape(char32_t c) {
  return !is_printable(c) || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_GRAPHEME_EXTEND);
}

void append_unicode_escape(std::string &out, char32_t c) {
  static constexpr char digits[] = "0123456789abcdef";
  // Eight hex digits hold any 32-bit value. They are produced lowest first and written out in
  // reverse: 0xAD gives `d`, `a` and prints as `ad`.
  char buffer[8];
  int n = 0;
  do {
    buffer[n++] = digits[c & 0xF];
    c >>= 4;
  } while (c != 0);
  out += "\\u{";
  while (n > 0)
    out.push_back(buffer[--n]);
  out.push_back('}');
}

} // namespace

void append_quoted(std::string &out, std::string_view text) {
  out.push_back('"');
  std::size_t pos = 0;
  while (pos < text.size()) {
    const utf8::Decoded d = utf8::decode(text, pos);
    const char32_t c = d.scalar;
    switch (c) {
    case U'"':
      out += "\\\"";
      break;
    case U'\\':
      out += "\\\\";
      break;
    case U'\n':
      out += "\\n";
      break;
    case U'\r':
      out += "\\r";
      break;
    case U'\t':
      out += "\\t";
      break;
    case 0:
      out += "\\0";
      break;
    default:
      // Printable ASCII is copied without an ICU lookup. Invalid input is never copied; the scalar
      // the decoder reported is escaped instead.
      if (d.valid && c < 0x80 && c >= 0x20 && c != 0x7F)
        out.push_back(static_cast<char>(c));
      else if (d.valid && !needs_unicode_escape(c))
        out.append(text.substr(pos, d.length));
      else
        append_unicode_escape(out, c);
    }
    pos += d.length;
  }
  out.push_back('"');
}

} // namespace vexa::text
