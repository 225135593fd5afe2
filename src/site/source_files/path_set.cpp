/*
 * Merges sets of paths and builds the string keys that stand for the paths in them.
 */
#include "src/site/source_files/path_set.h"

namespace zarvo::site {

void PathSet::merge(PathSet &other) {
  if (keys_.empty()) {
    keys_.swap(other.keys_);
    return;
  }
  keys_.merge(other.keys_);
  other.keys_.clear();
}

std::string PathSet::key_of(const std::filesystem::path &path) {
  std::string key = path.root_name().native();
  if (path.has_root_directory()) {
    key += '/';
  }
  for (const std::filesystem::path &component : path.relative_path()) {
    // A POSIX name cannot contain a null byte, so components never run together.
    key += '\0';
    key += component.native();
  }
  return key;
}

} // namespace zarvo::site
