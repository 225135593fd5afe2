// The stylesheet of one theme for the classed HTML of the highlighter.
#pragma once

#include "lib/textmate/theme.h"

#include <string>
#include <string_view>

namespace textmate {

// One rule per class the theme can give, one rule a line, each line ending
// in a line break: the foreground colours (".p0 { color: #24292e; }"), the
// background colours (".pbg0 { background-color: #ffffff; }") and the font
// styles, the plain one first (".pn { font-weight: normal; font-style:
// normal; text-decoration: none; }"), where p is `theme_prefix`.
std::string theme_stylesheet(const Theme &theme, std::string_view theme_prefix);

} // namespace textmate
