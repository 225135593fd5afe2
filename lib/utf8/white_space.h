// Unicode's White_Space property and trimming by it: the one definition of
// white space that template syntax, filters, Markdown, segment markers and
// renderer output share.
#pragma once

#include <string_view>

namespace utf8 {

/// True for the 25 characters with the White_Space property: tab, line
/// feed, vertical tab, form feed, carriage return, space, U+0085, U+00A0,
/// U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F and U+3000.
bool is_white_space(char32_t c);

// Ill-formed bytes read as U+FFFD, which is not white space: trimming stops
// at them.

/// `text` without its leading White_Space characters.
std::string_view trim_start_white_space(std::string_view text);

/// `text` without its trailing White_Space characters.
std::string_view trim_end_white_space(std::string_view text);

/// `text` without White_Space characters at either end.
std::string_view trim_white_space(std::string_view text);

/// True when the last character of `text` is white space.
bool ends_with_white_space(std::string_view text);

} // namespace utf8
