#include "lib/quoted_form/quoted_form.h"

#include "lib/utf8/utf8.h"

#include <unicode/uchar.h>

namespace quoted_form {
namespace {

// How bytes outside well-formed UTF-8 appear between the quotes.
enum class IllFormed {
  replacement, // \u{fffd} for each maximal ill-formed subpart
  bytes,       // \xHH for each byte
};

// Which characters without a short escape become \u{hex}.
enum class Escaped {
  unshowable, // control, not printable, or Grapheme_Extend
  controls,   // control characters only
};

struct Style {
  bool escape_apostrophe = false; // write ' as \'
  IllFormed ill_formed = IllFormed::replacement;
  Escaped escaped = Escaped::unshowable;
};

// Decides by the general category from ICU, so the result for newly assigned characters depends on
// the Unicode data of the ICU in use.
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

bool needs_unicode_escape(char32_t c, Escaped escaped) {
  // Settles printable ASCII without asking ICU. The quote and the backslash never get here, as
  // short_escape has handled them.
  if (c >= 0x20 && c < 0x7F)
    return false;
  if (escaped == Escaped::controls)
    return u_charType(static_cast<UChar32>(c)) == U_CONTROL_CHAR;
  // A Grapheme_Extend character such as U+0301 counts as printable but would merge with the
  // character before it, even with the opening quote.
  return !is_printable(c) || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_GRAPHEME_EXTEND);
}

void append_unicode_escape(std::string &out, char32_t c) {
  static constexpr char digits[] = "0123456789abcdef";
  char buffer[8];
  int n = 0;
  // Digits come out lowest first and are written back in reverse: 0x301 is stored as 1, 0, 3. The
  // loop runs at least once, so zero still gets a digit, and eight places hold any 32-bit value.
  do {
    buffer[n++] = digits[c & 0xF];
    c >>= 4;
  } while (c != 0);
  out += "\\u{";
  while (n > 0)
    out.push_back(buffer[--n]);
  out.push_back('}');
}

void append_byte_escapes(std::string &out, std::string_view bytes) {
  static constexpr char digits[] = "0123456789ABCDEF";
  for (char b : bytes) {
    // Where char is signed, a byte such as 0xFF would be negative, and the shift would give a
    // negative index.
    const auto byte = static_cast<unsigned char>(b);
    out += "\\x";
    out.push_back(digits[byte >> 4]);
    out.push_back(digits[byte & 0xF]);
  }
}

// The short escapes; empty for a character without one.
std::string_view short_escape(char32_t c, const Style &style) {
  switch (c) {
  case U'"':
    return "\\\"";
  case U'\\':
    return "\\\\";
  case U'\t':
    return "\\t";
  case U'\r':
    return "\\r";
  case U'\n':
    return "\\n";
  case U'\0':
    return "\\0";
  case U'\'':
    return style.escape_apostrophe ? "\\'" : "";
  default:
    return "";
  }
}

void append_character(std::string &out, char32_t c, const Style &style) {
  if (const std::string_view escape = short_escape(c, style); !escape.empty())
    out += escape;
  else if (needs_unicode_escape(c, style.escaped))
    append_unicode_escape(out, c);
  else
    utf8::append(out, c);
}

void append_quoted(std::string &out, std::string_view text, Style style) {
  out.push_back('"');
  for (std::size_t pos = 0; pos < text.size();) {
    const utf8::Decoded d = utf8::decode(text, pos);
    if (d.valid)
      append_character(out, d.scalar, style);
    else if (style.ill_formed == IllFormed::bytes)
      append_byte_escapes(out, text.substr(pos, d.length));
    else
      append_unicode_escape(out, utf8::replacement_character);
    pos += d.length;
  }
  out.push_back('"');
}

std::string quoted(std::string_view text, Style style) {
  std::string out;
  append_quoted(out, text, style);
  return out;
}

} // namespace

void append(std::string &out, std::string_view text) {
  append_quoted(out, text, {});
}

std::string of(std::string_view text) {
  return quoted(text, {});
}

std::string text(std::string_view value) {
  return quoted(value, {.escape_apostrophe = false, .ill_formed = IllFormed::bytes});
}

std::string path(std::string_view bytes) {
  return quoted(bytes, {.escape_apostrophe = true, .ill_formed = IllFormed::bytes});
}

std::string controls_only(std::string_view text) {
  return quoted(text, {.escaped = Escaped::controls});
}

} // namespace quoted_form
