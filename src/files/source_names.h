// The rules that the walks of the site's sources share for file names: the
// extension of a name, which names can become logical paths, and the
// refusal of two names that differ only by Unicode normalisation.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zarvo::files {

// The part of `file_name` after its last ".", or nothing when it has no "."
// or its only "." is its first byte (".page" has none) or it is "..".
std::optional<std::string_view> file_extension(std::string_view file_name);

// True when every component of the path text `path` is valid UTF-8 without
// a backslash byte; the empty path passes.
bool is_utf8_path_without_backslashes(std::string_view path);

// The key under which two spellings of one relative path meet: the normal
// components, each in Unicode Normalization Form C, joined with "/".
// Nothing when a component is a root, ".", ".." or not valid UTF-8.
std::optional<std::string> normalized_path_key(std::string_view path);

// The relative paths of one folder met so far, by their normalized keys:
// what finds the first path that differs from an earlier one only by
// Unicode normalisation.
class NormalizationCollisionCheck {
public:
  // Room for `expected` paths, made once.
  explicit NormalizationCollisionCheck(std::size_t expected) { first_by_key_.reserve(expected); }

  // Records `relative` as the path at `position`. Gives the position of the
  // earlier path with the same key, or nothing. A path whose key cannot be
  // formed is passed over on its own: it can neither collide nor hide a
  // later collision.
  std::optional<std::size_t> add(std::string_view relative, std::size_t position);

private:
  std::unordered_map<std::string, std::size_t> first_by_key_;
};

// (relative path, path to report) in the order the walk met them.
using SourcePathPair = std::pair<std::filesystem::path, std::filesystem::path>;

// The reported paths (first, second) of the first pair whose relative path
// has the same normalized key as an earlier one (NormalizationCollisionCheck),
// or nothing.
std::optional<SourcePathPair> detect_normalization_collisions(std::vector<SourcePathPair> pairs);

} // namespace zarvo::files
