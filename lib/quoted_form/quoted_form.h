// The quoted form of a text, as debug output and messages show a name that
// someone wrote: between double quotes, with escapes for whatever would be
// ambiguous or invisible there.
#pragma once

#include <string>
#include <string_view>

namespace quoted_form {

/// How bytes outside well-formed UTF-8 appear between the quotes.
enum class IllFormed {
  replacement, ///< \u{fffd} for each maximal ill-formed subpart
  bytes,       ///< \xHH (uppercase hexadecimal) for each byte
};

struct Style {
  bool escape_apostrophe = false; ///< write ' as \'
  IllFormed ill_formed = IllFormed::replacement;
};

/// Appends `text` between double quotes. A double quote and a backslash get
/// a backslash before them; tab, carriage return, line feed and NUL become
/// \t, \r, \n and \0; other control characters, characters that are not
/// printable (general categories Cc, Cf, Cs, Co, Cn, Zl, Zp, and Zs other
/// than the space) and characters with Grapheme_Extend become \u{hex}
/// (lowercase, no leading zeros); every other character stands as it is.
void append(std::string &out, std::string_view text, Style style = {});

/// `text` in quoted form.
std::string of(std::string_view text, Style style = {});

} // namespace quoted_form
