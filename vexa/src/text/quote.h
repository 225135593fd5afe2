// The quoted form of a string inside printed arrays, maps and error chains.
#pragma once

#include <string>
#include <string_view>

namespace vexa::text {

/// Appends `text` between double quotes. A double quote and a backslash get a
/// backslash before them; line feed, carriage return, tab and NUL become \n,
/// \r, \t and \0; other control characters, characters that are not printable
/// and grapheme-extending characters become \u{hex}; everything else is copied.
void append_quoted(std::string &out, std::string_view text);

} // namespace vexa::text
