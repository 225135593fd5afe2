// Byte-level helpers shared by the TOML scanner: character classes.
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

} // namespace toml::detail
