// The CSS class names that the HTML writer puts on tokens and the stylesheet
// generator writes rules for. A theme's classes start with a theme prefix:
// the caller's prefix followed by "l-" for the light theme or "d-" for the
// dark one ("zarvo-" gives "zarvo-l-" and "zarvo-d-").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace textmate {

inline constexpr std::string_view kLightMarker = "l-";
inline constexpr std::string_view kDarkMarker = "d-";

// The class of the element that wraps highlighted code: prefix + "code".
std::string block_class_name(std::string_view prefix);

// Foreground colour n of a theme: theme prefix + n ("zarvo-l-3").
void append_foreground_class(std::string &out, std::string_view theme_prefix, unsigned index);
// Background colour n: theme prefix + "bg" + n.
void append_background_class(std::string &out, std::string_view theme_prefix, unsigned index);
// Font style: theme prefix + the letters b, i, u, s of its parts in that
// order, or "n" for the plain font ("zarvo-d-bi").
void append_font_class(std::string &out, std::string_view theme_prefix, std::uint8_t font);

} // namespace textmate
