// Character classes of the Fluent grammar (all ASCII).
#pragma once

#include "lib/ascii/ascii.h"

#include <string_view>

namespace fluent::detail {

inline bool is_identifier_char(char c) {
  return ascii::is_alphanumeric(c) || c == '_' || c == '-';
}

/// Function names must look like NUMBER or DATE-TIME_2: upper-case letters,
/// digits, "_" and "-", starting with a letter.
inline bool is_callee(std::string_view name) {
  if (name.empty() || !ascii::is_upper(name[0]))
    return false;
  for (char c : name)
    if (!(ascii::is_upper(c) || ascii::is_digit(c) || c == '_' || c == '-'))
      return false;
  return true;
}

} // namespace fluent::detail
