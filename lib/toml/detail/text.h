// Byte-level helpers shared by the TOML scanner: character classes.
#pragma once

#include "lib/ascii/ascii.h"

#include <cstddef>

namespace toml::detail {

inline bool is_bare_key_char(unsigned char c) {
  return ascii::is_alphanumeric(c) || c == '_' || c == '-';
}

// Control characters that TOML forbids in comments and strings: all of
// U+0000 to U+001F except the tab, and U+007F.
inline bool is_forbidden_control(unsigned char c) {
  return (c < 0x20 && c != '\t') || c == 0x7F;
}

} // namespace toml::detail
