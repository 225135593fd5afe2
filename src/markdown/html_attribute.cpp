/*
 * Escapes text for attribute values and for element content through one template, so the two
 * differ in their treatment of quotes alone.
 */
#include "src/markdown/html_attribute.h"

namespace zarvo::markdown {
namespace {

// Works in a single pass over the input, so the ampersands it writes itself are not escaped again.
template <bool Quotes> void escape(std::string &out, std::string_view text) {
  out.reserve(out.size() + text.size());
  for (char c : text) {
    switch (c) {
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    case '"':
      out += Quotes ? "&quot;" : "\"";
      break;
    case '\'':
      out += Quotes ? "&#39;" : "'";
      break;
    default:
      out += c;
      break;
    }
  }
}

} // namespace

void write_escaped_html_attribute(std::string &out, std::string_view text) {
  escape<true>(out, text);
}

void write_escaped_html_text(std::string &out, std::string_view text) {
  escape<false>(out, text);
}

} // namespace zarvo::markdown
