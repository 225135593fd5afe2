// ASCII letters, digits and white space, and the ASCII case of a text.
//
// Names the formats spell in any case (media types, HTTP headers, locale
// tags, time zones, file extensions) are compared by their ASCII letters
// alone, and the grammars the readers follow class their characters by
// ASCII. The C library's `tolower` and `isalpha` follow the process's
// locale and take no negative `char`: these never look at a locale, and
// every byte from 0x80 up stays as it is and is in no class.
#pragma once

#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>

namespace ascii {

// Each class takes any character type (`char`, `unsigned char`, `int`,
// `char32_t`), so that a reader classes its characters as it holds them.

constexpr bool is_upper(std::integral auto c) {
  return c >= 'A' && c <= 'Z';
}

constexpr bool is_lower(std::integral auto c) {
  return c >= 'a' && c <= 'z';
}

constexpr bool is_letter(std::integral auto c) {
  return is_upper(c) || is_lower(c);
}

constexpr bool is_digit(std::integral auto c) {
  return c >= '0' && c <= '9';
}

constexpr bool is_alphanumeric(std::integral auto c) {
  return is_letter(c) || is_digit(c);
}

constexpr bool is_hex_digit(std::integral auto c) {
  return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The value of the hex digit `c`, 0 to 15, or -1 when `c` is no hex digit.
constexpr int hex_value(std::integral auto c) {
  if (is_digit(c)) {
    return static_cast<int>(c - '0');
  }
  if (c >= 'a' && c <= 'f') {
    return static_cast<int>(c - 'a') + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return static_cast<int>(c - 'A') + 10;
  }
  return -1;
}

// Space, tab, line feed, line tabulation, form feed and carriage return:
// the white space of C's "C" locale, and the ASCII part of Unicode's.
constexpr bool is_white_space(std::integral auto c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// `c` with an upper-case ASCII letter lowered; every other value as it is.
template <std::integral Char> constexpr Char to_lower(Char c) {
  return is_upper(c) ? static_cast<Char>(c + ('a' - 'A')) : c;
}

// `c` with a lower-case ASCII letter raised; every other value as it is.
template <std::integral Char> constexpr Char to_upper(Char c) {
  return is_lower(c) ? static_cast<Char>(c - ('a' - 'A')) : c;
}

// `text` with its ASCII letters lowered; other bytes are kept as they are.
std::string to_lower(std::string_view text);

// `text` with its ASCII letters raised; other bytes are kept as they are.
std::string to_upper(std::string_view text);

// Lowers the ASCII letters of `text` where it lies.
void lower_in_place(std::string &text);

// Whether `a` and `b` are the same text once their ASCII letters are
// lowered; other bytes must match exactly.
constexpr bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (to_lower(a[i]) != to_lower(b[i])) {
      return false;
    }
  }
  return true;
}

} // namespace ascii
