/*
 * Changes the case of whole strings byte by byte, so the length stays the same and embedded NUL
 * bytes are kept.
 */
#include "lib/ascii/ascii.h"

#include <algorithm>

namespace ascii {

std::string to_lower(std::string_view text) {
  std::string out(text);
  lower_in_place(out);
  return out;
}

std::string to_upper(std::string_view text) {
  std::string out(text);
  // The lambda selects the character overload; the overloaded name alone could not be passed.
  std::ranges::transform(out, out.begin(), [](char c) { return to_upper(c); });
  return out;
}

void lower_in_place(std::string &text) {
  std::ranges::transform(text, text.begin(), [](char c) { return to_lower(c); });
}

} // namespace ascii
