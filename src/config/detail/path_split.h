// The splitting of a "/"-separated relative path as the platform does it:
// repeated slashes and "." components after the first are skipped.
#pragma once

#include <algorithm>
#include <string_view>
#include <vector>

namespace zarvo::config::detail {

struct SplitPath {
  bool leading_dot = false;                 // the path begins with a "." component
  std::vector<std::string_view> components; // ".." and names, in order
};

inline SplitPath split_path(std::string_view text) {
  SplitPath split;
  std::size_t start = 0;
  bool first = true;
  while (start <= text.size()) {
    const std::size_t slash = std::min(text.find('/', start), text.size());
    const std::string_view component = text.substr(start, slash - start);
    if (component == "." && first) {
      split.leading_dot = true;
    } else if (!component.empty() && component != ".") {
      split.components.push_back(component);
    }
    if (!component.empty()) {
      first = false;
    }
    start = slash + 1;
  }
  return split;
}

} // namespace zarvo::config::detail
