// Where a key of a content definition was written, found in the file's text
// line by line rather than taken from the TOML reader: a failure about a
// key is labelled at the key only where it stands at the start of its own
// line, and otherwise at the fallback the caller gives (the whole value).
#pragma once

#include "lib/toml/types.h"

#include <string_view>

namespace zarvo::site {

// The span of `key` as written in the section `[<table>]` of `text`: the
// first line that, trimmed, is that header exactly; then each following
// line up to the next one that begins with "[", taken without its leading
// white space, that begins with the key as it is, in quoted form or between
// single quotes (in that order) and then, after optional blanks, "=". The
// span covers that spelling. No such line, or a header written otherwise
// (`[ toc ]`, a trailing comment, an inline table, a dotted key): `fallback`.
toml::Span find_table_key_span(std::string_view text, toml::Span fallback, std::string_view table,
                               std::string_view key);

// The span of `key` on the first line of the whole of `text` that, after its
// leading white space, begins with the key in one of the three spellings
// above followed by optional blanks and "=", whatever table the line lies
// in; `fallback` when no line does.
toml::Span quote_field_name(std::string_view text, toml::Span fallback, std::string_view key);

} // namespace zarvo::site
