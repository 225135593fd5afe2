// How a path is shown to users: its bytes as UTF-8 text.
#pragma once

#include <filesystem>
#include <string>

namespace zarvo::diagnostics {

// The path's bytes as UTF-8, each maximal ill-formed subsequence replaced by
// one U+FFFD. The empty path gives the empty text.
std::string display_path(const std::filesystem::path &path);

} // namespace zarvo::diagnostics
