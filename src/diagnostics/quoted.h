// The quoted form in which debug texts and some messages show a user-written
// name: between double quotes, with escapes for what would be ambiguous or
// invisible.
#pragma once

#include <string>
#include <string_view>

namespace zarvo::diagnostics {

// `text` (UTF-8) between double quotes. A double quote and a backslash get a
// backslash before them; tab, carriage return, line feed and NUL are written
// \t, \r, \n and \0; characters with Grapheme_Extend and characters that are
// not printable are written \u{hex} (lowercase, no leading zeros).
std::string quoted_text(std::string_view text);

// The same for the bytes of a path, which may hold ill-formed UTF-8: a
// single quote is also escaped, and each byte outside a well-formed sequence
// is written \xHH (uppercase).
std::string quoted_path(std::string_view bytes);

} // namespace zarvo::diagnostics
