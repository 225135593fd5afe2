// The quoted form of a text, as debug output and messages show a name that
// someone wrote: between double quotes, with escapes for whatever would be
// ambiguous or invisible there.
//
// Every form escapes the same characters: a double quote and a backslash get
// a backslash before them; tab, carriage return, line feed and NUL become
// \t, \r, \n and \0; other control characters, characters that are not
// printable (general categories Cc, Cf, Cs, Co, Cn, Zl, Zp, and Zs other
// than the space) and characters with Grapheme_Extend become \u{hex}
// (lowercase, no leading zeros); every other character stands as it is. The
// forms differ only where a reader needs them to, as each says.
#pragma once

#include <string>
#include <string_view>

namespace quoted_form {

/// Appends `text` between double quotes. Each maximal ill-formed subpart
/// becomes \u{fffd}, as the text would print with U+FFFD in its place.
void append(std::string &out, std::string_view text);

/// `text` in the form of append.
std::string of(std::string_view text);

/// A name or text as messages and debug forms quote it. Such a text may be
/// made of a file name's bytes, so an ill-formed one shows every byte as
/// \xHH (uppercase): two names that differ only there never print alike.
std::string text(std::string_view value);

/// A path's bytes as debug forms quote them: as `text`, with the apostrophe
/// escaped as well (\'). Page messages print page IDs in this form, so its
/// wording is fixed.
std::string path(std::string_view bytes);

/// A string value as configuration messages show what they found ("invalid
/// type: string \"x\", ..."): only control characters (C0, DEL and C1)
/// become escapes, so characters that are merely not printable or that
/// combine stand as they are, as the wording of those messages is fixed to.
/// Ill-formed subparts, which a TOML string cannot hold, are as for `of`.
std::string controls_only(std::string_view text);

} // namespace quoted_form
