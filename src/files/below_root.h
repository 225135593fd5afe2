// A walk down from a root, one component at a time, never through a link:
// how publication checks the way to the output folder and to every file it
// writes, and how the development server checks the way to every file it
// serves.
#pragma once

#include <expected>
#include <filesystem>
#include <span>
#include <string_view>
#include <system_error>

namespace zarvo::files {

// How a walk below a root ended: at the end of its names, at a step where
// nothing is (nothing can be below it), or at a link. `step` is the path
// so far: the root joined with the names up to that step, or with all of
// them.
struct WalkBelow {
  enum class End { whole, absent, link } end = End::whole;
  std::filesystem::path step;
};

// Where a step could not be examined, and why.
struct WalkBelowError {
  std::filesystem::path step;
  std::error_code error;
};

// Walks from `root` down `names`, examining each step without following a
// link. A step that is missing, or below something that is not a folder,
// ends the walk as absent.
std::expected<WalkBelow, WalkBelowError> walk_below(const std::filesystem::path &root,
                                                    std::span<const std::string_view> names);

} // namespace zarvo::files
