// The accent commands and the marks set over or under a base.
#pragma once

#include <string_view>

namespace texmath::detail {

struct Accent {
  std::string_view name;
  std::string_view mark;
  bool under = false;
  bool stretchy = false;
  bool brace = false; ///< \overbrace, \underbrace: not an accent; scripts go above or below
};

const Accent *find_accent(std::string_view name);

} // namespace texmath::detail
