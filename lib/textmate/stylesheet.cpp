/*
 * Builds a theme's CSS as one string, handing each palette index or set of font bits, the same
 * numbers a Style holds, to the class-name helpers.
 */
#include "lib/textmate/stylesheet.h"

#include "lib/textmate/class_names.h"

namespace textmate {
namespace {

// Every property of the font is set, so that the dark theme's class fully
// replaces the light theme's on the same element.
void append_font_declarations(std::string &out, std::uint8_t font) {
  out += "font-weight: ";
  out += (font & kBold) ? "bold" : "normal";
  out += "; font-style: ";
  out += (font & kItalic) ? "italic" : "normal";
  out += "; text-decoration: ";
  // Underline and strikethrough share one CSS property, so both bits are settled together: 4 gives
  // "underline", 8 gives "line-through" and 12 gives both in one value.
  if ((font & (kUnderline | kStrikethrough)) == 0)
    out += "none";
  else if ((font & kUnderline) && (font & kStrikethrough))
    out += "underline line-through";
  else
    out += (font & kUnderline) ? "underline" : "line-through";
  out += ";";
}

} // namespace

std::string theme_stylesheet(const Theme &theme, std::string_view theme_prefix) {
  std::string out;
  for (unsigned i = 0; i < theme.foregrounds().size(); ++i) {
    out += '.';
    append_foreground_class(out, theme_prefix, i);
    out += " { color: " + theme.foregrounds()[i] + "; }\n";
  }
  for (unsigned i = 0; i < theme.backgrounds().size(); ++i) {
    out += '.';
    append_background_class(out, theme_prefix, i);
    out += " { background-color: " + theme.backgrounds()[i] + "; }\n";
  }
  // The plain font gets its rule here because Theme::font_styles() holds only values above 0, so
  // the loop below does not write it a second time.
  out += '.';
  append_font_class(out, theme_prefix, 0);
  out += " { ";
  append_font_declarations(out, 0);
  out += " }\n";
  for (std::uint8_t font : theme.font_styles()) {
    out += '.';
    append_font_class(out, theme_prefix, font);
    out += " { ";
    append_font_declarations(out, font);
    out += " }\n";
  }
  return out;
}

} // namespace textmate
