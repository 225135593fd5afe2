#include "src/files/path_set.h"

#include <algorithm>

namespace zarvo::files {

void PathSet::merge(PathSet &other) {
  if (keys_.empty()) {
    keys_.swap(other.keys_);
    return;
  }
  keys_.merge(other.keys_);
  other.keys_.clear();
}

std::string PathSet::key_of(std::string_view text) {
  // Read from the text as std::filesystem splits it on this system, where a
  // path has no root name: a leading run of separators is the root, every
  // piece between separators is a component, "." and ".." included, and a
  // trailing separator ends the path with an empty one. Every claimed file
  // passes through here, and a path's own component list would be built
  // anew, one allocation per component, at each call.
  std::string key;
  key.reserve(text.size() + 2);
  if (text.starts_with('/')) {
    key += '/';
  }
  std::size_t pos = text.find_first_not_of('/');
  while (pos < text.size()) {
    const std::size_t slash = std::min(text.find('/', pos), text.size());
    key += '\0';
    key.append(text, pos, slash - pos);
    pos = text.find_first_not_of('/', slash);
    if (slash < text.size() && pos == std::string_view::npos) {
      key += '\0';
    }
  }
  return key;
}

} // namespace zarvo::files
