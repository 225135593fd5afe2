/*
 * Builds CSS class names by plain concatenation. The append functions add to the caller's string
 * without a separator, so a caller listing several classes has to put the spaces in.
 */
#include "lib/textmate/class_names.h"

#include "lib/textmate/theme.h"

namespace textmate {

std::string block_class_name(std::string_view prefix) {
  std::string out(prefix);
  out += "code";
  return out;
}

void append_foreground_class(std::string &out, std::string_view theme_prefix, unsigned index) {
  out += theme_prefix;
  out += std::to_string(index);
}

void append_background_class(std::string &out, std::string_view theme_prefix, unsigned index) {
  out += theme_prefix;
  out += "bg";
  out += std::to_string(index);
}

void append_font_class(std::string &out, std::string_view theme_prefix, std::uint8_t font) {
  out += theme_prefix;
  // Returning here keeps the "n" from being joined by the flag letters below.
  if (font == 0) {
    out += 'n';
    return;
  }
  if (font & kBold)
    out += 'b';
  if (font & kItalic)
    out += 'i';
  if (font & kUnderline)
    out += 'u';
  if (font & kStrikethrough)
    out += 's';
}

} // namespace textmate
