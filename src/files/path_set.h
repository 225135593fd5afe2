// A set of file paths, given as their text, that answers membership in
// constant time. Two paths are the same member exactly when
// std::filesystem::path compares them equal: the same root and the same
// components, so "a//b" and "a/b" are one member. Taking the text spares a
// caller that holds it the component list a path would build. It has no
// order; ask it, do not walk it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>

namespace zarvo::files {

class PathSet {
public:
  void insert(std::string_view path) { keys_.insert(key_of(path)); }
  // Room for `count` members without growing: on a large site each growth
  // visits every member again, wherever it lies in memory.
  void reserve(std::size_t count) { keys_.reserve(count); }
  // Takes every member of `other`, which is left empty.
  void merge(PathSet &other);
  bool contains(std::string_view path) const { return keys_.contains(key_of(path)); }
  std::size_t size() const { return keys_.size(); }
  bool empty() const { return keys_.empty(); }

private:
  // The root, then each component after a NUL byte, which no component holds.
  static std::string key_of(std::string_view text);

  std::unordered_set<std::string> keys_;
};

} // namespace zarvo::files
