// Backslash escapes and character references, as CommonMark resolves them in
// text, link destinations, titles and info strings.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace commonmark::detail {

/// When `s` holds an entity or numeric character reference at `pos` (which
/// is '&'), appends its replacement to `out` and returns its byte length;
/// otherwise returns 0 and appends nothing.
std::size_t append_char_ref(std::string &out, std::string_view s, std::size_t pos);

/// `s` with backslash escapes and character references resolved and NUL
/// replaced by U+FFFD.
std::string unescape(std::string_view s);

} // namespace commonmark::detail
