// The rules that the walks of the site's sources share for file names: the
// extension of a name, which names can become logical paths, and the
// refusal of two names that differ only by Unicode normalisation.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zarvo::site {

// The part of `file_name` after its last ".", or nothing when it has no "."
// or its only "." is its first byte (".page" has none) or it is "..".
std::optional<std::string_view> file_extension(std::string_view file_name);

// True when every component of `path` is valid UTF-8 without a backslash
// byte; the empty path passes.
bool is_utf8_path_without_backslashes(const std::filesystem::path &path);

// The key under which two spellings of one relative path meet: the normal
// components, each in Unicode Normalization Form C, joined with "/".
// Nothing when a component is a root, ".", ".." or not valid UTF-8.
std::optional<std::string> normalized_path_key(const std::filesystem::path &path);

// (relative path, path to report) in the order the walk met them.
using SourcePathPair = std::pair<std::filesystem::path, std::filesystem::path>;

// The reported paths (first, second) of the first pair whose relative path
// has the same normalized key as an earlier one, or nothing. A pair whose
// key cannot be formed is passed over on its own: it can neither collide
// nor hide a later collision.
std::optional<SourcePathPair> detect_normalization_collisions(std::vector<SourcePathPair> pairs);

} // namespace zarvo::site
