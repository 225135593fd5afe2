// Locales of zarvo.toml: Unicode language identifiers in BCP 47 syntax,
// accepted only in their canonical spelling.
#pragma once

#include "lib/bcp47/bcp47.h"
#include "src/config/failure.h"
#include "src/config/parse/read_error.h"

#include <string>
#include <string_view>

namespace zarvo::config {

// The check of a locale written in zarvo.toml; `subject` names it in the
// messages "{subject} must be a valid BCP-47 locale: {error}",
// "{subject} must use canonical BCP-47 spelling {canonical}" and
// "{subject} is too long for ICU: ICU names it with {n} characters, more
// than the 156 it takes", all at the text's span.
Checked<bcp47::Locale> check_config_locale(std::string_view subject,
                                           const Spanned<std::string> &text);

} // namespace zarvo::config
