/*
 * Builds the quoted text one decoded scalar at a time: printable ones are copied as their original
 * bytes, and the rest go through append_escape.
 */
#include "src/config/renderer/debug_quote.h"

#include "lib/utf8/utf8.h"

#include <cstdio>

namespace zarvo::config {
namespace {

bool is_printable(char32_t c) {
  return !(c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xAD);
}

void append_escape(std::string &out, char32_t c) {
  switch (c) {
  case '"':
    out += "\\\"";
    return;
  case '\\':
    out += "\\\\";
    return;
  case '\t':
    out += "\\t";
    return;
  case '\r':
    out += "\\r";
    return;
  case '\n':
    out += "\\n";
    return;
  case 0:
    out += "\\0";
    return;
  default:
    break;
  }
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "\\u{%x}", static_cast<unsigned>(c));
  out += buffer;
}

} // namespace

std::string debug_quote(std::string_view text) {
  std::string out = "\"";
  std::size_t pos = 0;
  while (pos < text.size()) {
    const utf8::Decoded step = utf8::decode(text, pos);
    // Validity is tested first, so ill-formed bytes are escaped and never copied raw.
    const bool plain =
        step.valid && is_printable(step.scalar) && step.scalar != '"' && step.scalar != '\\';
    if (plain) {
      out.append(text.substr(pos, step.length));
    } else {
      append_escape(out, step.scalar);
    }
    pos += step.length;
  }
  out += '"';
  return out;
}

} // namespace zarvo::config
