// How paths below the site root are shown to users: relative to it. The
// text of a path itself is diagnostics::display_path's.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zarvo::files {

// The rest of `path` after the components of `root` when they all match its
// leading components byte for byte (compared by component, so site is a
// prefix of site/a.page but not of sitex/a.page), without leading
// separators; the empty path when nothing remains. Otherwise `path` itself.
std::filesystem::path path_relative_to_root(const std::filesystem::path &root,
                                            const std::filesystem::path &path);

// The same rest of `path`, or nothing when the components of `root` are not
// all leading components of `path`.
std::optional<std::filesystem::path> relative_path_below(const std::filesystem::path &root,
                                                         const std::filesystem::path &path);

// The same rest of the path text `path`, as a view into it.
std::optional<std::string_view> relative_text_below(const std::filesystem::path &root,
                                                    std::string_view path);

} // namespace zarvo::files
