// Locales of zarvo.toml: Unicode language identifiers in BCP 47 syntax,
// accepted only in their canonical spelling.
#pragma once

#include "src/config/failure.h"
#include "src/config/parse/read_error.h"
#include "src/errors/locale.h"

#include <expected>
#include <string>
#include <string_view>

namespace zarvo::config {

using errors::Locale;

// Parses a language identifier: a language of 2, 3 or 5 to 8 letters ("und"
// for none), an optional script of 4 letters, an optional region of 2
// letters or 3 digits, then variants of 5 to 8 letters or digits, or of 4
// beginning with a digit. Subtags are separated by "-" or "_", letters may
// be in either case. On failure gives the parser's text: "Parser error: The
// given language subtag is invalid" or "Parser error: Invalid subtag".
std::expected<Locale, std::string> parse_locale(std::string_view text);

// The canonical spelling (errors::to_string of the parsed locale): subtags
// joined by "-", the language and variants in lower case, the script in
// title case, the region in upper case, the variants sorted.
std::string canonical_spelling(const Locale &locale);

// The check of a locale written in zarvo.toml; `subject` names it in the
// messages "{subject} must be a valid BCP-47 locale: {error}" and
// "{subject} must use canonical BCP-47 spelling {canonical}", both at the
// text's span.
Checked<Locale> check_config_locale(std::string_view subject, const Spanned<std::string> &text);

} // namespace zarvo::config
