#include "lib/html/escape.h"

namespace html {
namespace {

std::string_view text_reference(char c) {
  switch (c) {
  case '&':
    return "&amp;";
  case '<':
    return "&lt;";
  case '>':
    return "&gt;";
  default:
    return {};
  }
}

std::string_view attribute_reference(char c) {
  switch (c) {
  case '"':
    return "&quot;";
  case '\'':
    return "&#39;";
  default:
    return text_reference(c);
  }
}

// Appends `text`, each byte that `reference` names replaced by that
// reference; the runs between them go in whole.
template <class Reference>
void append_replacing(std::string &out, std::string_view text, Reference reference) {
  std::size_t plain = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::string_view replacement = reference(text[i]);
    if (replacement.empty())
      continue;
    out.append(text, plain, i - plain);
    out += replacement;
    plain = i + 1;
  }
  out.append(text, plain);
}

} // namespace

void append_escaped_text(std::string &out, std::string_view text) {
  append_replacing(out, text, text_reference);
}

void append_escaped_attribute(std::string &out, std::string_view text) {
  append_replacing(out, text, attribute_reference);
}

} // namespace html
