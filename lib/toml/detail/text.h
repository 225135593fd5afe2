// Byte-level helpers shared by the TOML scanner: character classes and
// UTF-8 checks.
#pragma once

#include <cstddef>

namespace toml::detail {

inline bool is_digit(unsigned char c) {
  return c >= '0' && c <= '9';
}

inline bool is_hex_digit(unsigned char c) {
  return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

inline unsigned hex_value(unsigned char c) {
  if (c <= '9')
    return c - '0';
  return (c | 0x20) - 'a' + 10;
}

inline bool is_bare_key_char(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || is_digit(c) || c == '_' || c == '-';
}

// Control characters that TOML forbids in comments and strings: all of
// U+0000 to U+001F except the tab, and U+007F.
inline bool is_forbidden_control(unsigned char c) {
  return (c < 0x20 && c != '\t') || c == 0x7F;
}

// The length of the well-formed UTF-8 sequence that starts at `p` with a
// byte of 0x80 or more, or 0 when the bytes there are not one (overlong
// forms, surrogates, code points above U+10FFFF, truncated sequences).
inline std::size_t utf8_sequence_length(const unsigned char *p, const unsigned char *end) {
  const unsigned c = p[0];
  const std::size_t left = static_cast<std::size_t>(end - p);
  auto continuation = [&](std::size_t i) { return (p[i] & 0xC0) == 0x80; };
  if (c < 0xC2)
    return 0;
  if (c < 0xE0)
    return left >= 2 && continuation(1) ? 2 : 0;
  if (c < 0xF0) {
    if (left < 3 || !continuation(1) || !continuation(2))
      return 0;
    if ((c == 0xE0 && p[1] < 0xA0) || (c == 0xED && p[1] >= 0xA0))
      return 0;
    return 3;
  }
  if (c < 0xF5) {
    if (left < 4 || !continuation(1) || !continuation(2) || !continuation(3))
      return 0;
    if ((c == 0xF0 && p[1] < 0x90) || (c == 0xF4 && p[1] >= 0x90))
      return 0;
    return 4;
  }
  return 0;
}

// Writes the UTF-8 form of a Unicode scalar value to `out` and returns the
// number of bytes written (1 to 4).
inline std::size_t encode_utf8(char32_t cp, char *out) {
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (cp >> 18));
  out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return 4;
}

} // namespace toml::detail
