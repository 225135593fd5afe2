// Quoting of a text for the renderer cache key's result description and for
// paths in messages: double quotes around it, with backslash escapes.
#pragma once

#include <string>
#include <string_view>

namespace zarvo::config {

// `"` + text + `"`, where a double quote becomes \", a backslash \\, tab,
// carriage return, line feed and NUL \t, \r, \n and \0, and any other
// control character (C0, DEL, C1) or soft hyphen \u{hex} in lower case.
// Ill-formed bytes are taken one by one as U+FFFD would not round-trip:
// each becomes \u{fffd}.
std::string debug_quote(std::string_view text);

} // namespace zarvo::config
