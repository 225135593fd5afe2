// Character classes of the Fluent grammar (all ASCII).
#pragma once

#include <string_view>

namespace fluent::detail {

inline bool is_alpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
inline bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
inline bool is_hex_digit(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
inline bool is_identifier_char(char c) {
  return is_alpha(c) || is_digit(c) || c == '_' || c == '-';
}

/// Function names must look like NUMBER or DATE-TIME_2: upper-case letters,
/// digits, "_" and "-", starting with a letter.
inline bool is_callee(std::string_view name) {
  if (name.empty() || !(name[0] >= 'A' && name[0] <= 'Z'))
    return false;
  for (char c : name)
    if (!((c >= 'A' && c <= 'Z') || is_digit(c) || c == '_' || c == '-'))
      return false;
  return true;
}

} // namespace fluent::detail
