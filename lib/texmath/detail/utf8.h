// UTF-8 decoding and encoding of single code points.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace texmath::detail {

/// Decodes the code point that starts at `pos` and moves `pos` past it.
/// Gives nothing, leaving `pos` unchanged, when the bytes there are not
/// well-formed UTF-8 (overlong forms, surrogates and values past U+10FFFF
/// included).
std::optional<char32_t> decode_utf8(std::string_view text, std::size_t &pos);

/// Appends the UTF-8 form of a valid code point.
void append_utf8(std::string &out, char32_t c);

/// The UTF-8 form of a valid code point.
std::string utf8(char32_t c);

} // namespace texmath::detail
