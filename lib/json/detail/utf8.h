// UTF-8 checks shared by the reader and the writer.
#pragma once

#include <cstddef>

namespace json::detail {

// The length of the well-formed UTF-8 sequence that starts at `p` with a
// byte of 0x80 or more, or 0 when the bytes there are not one (overlong
// forms, surrogates, code points above U+10FFFF, truncated sequences).
inline std::size_t utf8_length(const unsigned char *p, const unsigned char *end) {
  const unsigned c = *p;
  const auto left = static_cast<std::size_t>(end - p);
  auto tail = [&](std::size_t i) { return i < left && (p[i] & 0xC0) == 0x80; };
  if (c >= 0xC2 && c < 0xE0)
    return tail(1) ? 2 : 0;
  if (c >= 0xE0 && c < 0xF0)
    return tail(1) && tail(2) && !(c == 0xE0 && p[1] < 0xA0) && !(c == 0xED && p[1] >= 0xA0) ? 3
                                                                                             : 0;
  if (c >= 0xF0 && c < 0xF5)
    return tail(1) && tail(2) && tail(3) && !(c == 0xF0 && p[1] < 0x90) &&
                   !(c == 0xF4 && p[1] >= 0x90)
               ? 4
               : 0;
  return 0;
}

} // namespace json::detail
