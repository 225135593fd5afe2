// Names that the platform, the time-zone database, media types and locale
// tags spell in any ASCII case.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace zarvo::config::detail {

// `text` with its ASCII letters lowered; other bytes are kept as they are.
inline std::string ascii_lowered(std::string_view text) {
  std::string out(text);
  for (char &c : out) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return out;
}

// Whether `a` and `b` are the same text once ASCII letters are lowered;
// other bytes must match exactly.
inline bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() &&
         std::ranges::equal(a, b, [&](char x, char y) { return fold(x) == fold(y); });
}

} // namespace zarvo::config::detail
