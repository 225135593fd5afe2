/*
 * Writes text or raw path bytes as a double-quoted, escaped string. Both public functions share
 * one loop that decodes UTF-8 step by step, escapes valid characters and writes the bytes of an
 * invalid sequence in hex, so malformed input still gives a result. They differ only in whether a
 * single quote is escaped.
 */
#include "src/site/quoted.h"

#include "lib/utf8/utf8.h"

#include <cstdio>
#include <unicode/uchar.h>

namespace zarvo::site {
namespace {

// Printable: every character outside the general categories of controls,
// formats, surrogates, private use, unassigned code points and separators,
// the space itself excepted.
bool is_printable(char32_t c) {
  if (c == U' ') {
    return true;
  }
  switch (u_charType(static_cast<UChar32>(c))) {
  case U_CONTROL_CHAR:
  case U_FORMAT_CHAR:
  case U_SURROGATE:
  case U_PRIVATE_USE_CHAR:
  case U_UNASSIGNED:
  case U_SPACE_SEPARATOR:
  case U_LINE_SEPARATOR:
  case U_PARAGRAPH_SEPARATOR:
    return false;
  default:
    return true;
  }
}

void append_escaped(std::string &out, char32_t c, bool escape_single_quote) {
  switch (c) {
  case U'"':
    out += "\\\"";
    return;
  case U'\\':
    out += "\\\\";
    return;
  case U'\t':
    out += "\\t";
    return;
  case U'\r':
    out += "\\r";
    return;
  case U'\n':
    out += "\\n";
    return;
  case U'\0':
    out += "\\0";
    return;
  case U'\'':
    out += escape_single_quote ? "\\'" : "'";
    return;
  default:
    break;
  }
  if (u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_GRAPHEME_EXTEND) || !is_printable(c)) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "\\u{%x}", static_cast<unsigned>(c));
    out += buffer;
    return;
  }
  utf8::append(out, c);
}

std::string quote(std::string_view bytes, bool is_path) {
  std::string out = "\"";
  for (std::size_t pos = 0; pos < bytes.size();) {
    const utf8::Decoded step = utf8::decode(bytes, pos);
    if (step.valid) {
      append_escaped(out, step.scalar, is_path);
    } else {
      // The cast to unsigned char keeps a negative char from being sign-extended: byte FF gives
      // \xFF, which fits the buffer.
      for (std::size_t i = 0; i < step.length; ++i) {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "\\x%02X",
                      static_cast<unsigned>(static_cast<unsigned char>(bytes[pos + i])));
        out += buffer;
      }
    }
    // Progress depends on decode giving a length of at least one, for invalid bytes too.
    pos += step.length;
  }
  out += '"';
  return out;
}

} // namespace

std::string quoted_text(std::string_view text) {
  return quote(text, false);
}

std::string quoted_path(std::string_view bytes) {
  return quote(bytes, true);
}

} // namespace zarvo::site
