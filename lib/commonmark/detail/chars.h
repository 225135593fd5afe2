// Character classes and UTF-8 helpers of the CommonMark grammar.
#pragma once

#include "lib/utf8/utf8.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace commonmark::detail {

inline bool is_space_or_tab(char c) {
  return c == ' ' || c == '\t';
}
inline bool is_line_end(char c) {
  return c == '\n' || c == '\r';
}
/// Space, tab, line feed, line tabulation, form feed, carriage return.
inline bool is_ascii_whitespace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}
/// The ASCII punctuation characters that a backslash can escape.
bool is_ascii_punctuation(char c);

/// The code point that starts at `pos` (< s.size()); an ill-formed sequence
/// gives U+FFFD. ASCII, the common case, needs no call.
inline char32_t decode_at(std::string_view s, std::size_t pos) {
  const auto c = static_cast<unsigned char>(s[pos]);
  return c < 0x80 ? c : utf8::decode(s, pos).scalar;
}

/// The code point that ends just before `pos`; the start of the text gives '\n',
/// which the delimiter rules treat like whitespace.
inline char32_t decode_before(std::string_view s, std::size_t pos) {
  if (pos == 0)
    return U'\n';
  const auto c = static_cast<unsigned char>(s[pos - 1]);
  return c < 0x80 ? c : utf8::decode_before(s, pos).scalar;
}

/// Unicode whitespace in CommonMark's sense: category Zs, tab, LF, FF, CR.
bool is_unicode_whitespace(char32_t cp);
/// Unicode punctuation in CommonMark's sense: categories P and S.
bool is_unicode_punctuation(char32_t cp);

/// Appends `s` with every NUL replaced by U+FFFD, as CommonMark requires.
void append_replacing_nul(std::string &out, std::string_view s);

} // namespace commonmark::detail
