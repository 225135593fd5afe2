// A walk down from a root, one component at a time, each step opened from
// the folder above it and never through a link: how publication checks the
// way to the output folder and to every file it writes, how it opens the
// folders it writes into, how the development server checks the way to
// every file it serves, and how the clean-up of ended builds reaches what
// their records name. A rename or a link put in place of a folder already
// passed changes nothing further down.
#pragma once

#include "src/files/descriptor.h"

#include <sys/types.h>

#include <cstddef>
#include <expected>
#include <filesystem>
#include <span>
#include <string_view>
#include <system_error>

namespace zarvo::files {

// The folder `name` of the folder open as `folder`, opened only to reach
// what is in it (O_PATH), which needs no right to list it; never through a
// link. Fails with the system's error: ENOTDIR where `name` is a link or
// anything else but a folder, ENOENT where nothing is there.
std::expected<Descriptor, std::error_code> open_folder_at(int folder, const char *name);

// 0 where the folder open as `fd` lies on the file system with the device
// number `parent_device` and is not the root of a mount (a bind mount of a
// folder of the same file system is one); EXDEV where it is on another or
// is one; the system's error where that cannot be examined, so that what
// was not examined is never taken for either. Allocates nothing.
int check_same_file_system(int fd, dev_t parent_device) noexcept;

// How a walk down folders ended: at the end of its names, at a step where
// nothing is or something other than a folder (nothing can be below it), at
// a link, or, in a walk that keeps to one file system, at a folder of
// another. `at` is the index of the name where it ended, the number of
// names when it walked them all; `folder` is the last folder reached (a
// copy of the root where it reached none).
struct FolderWalk {
  enum class End { whole, absent, link, other_file_system } end = End::whole;
  std::size_t at = 0;
  Descriptor folder;
};

// Where a step could not be examined, and why.
struct FolderWalkError {
  std::size_t at;
  std::error_code error;
};

// Walks from the folder open as `root` down `names`, each opened as
// open_folder_at opens it; with `one_file_system`, never into a folder that
// check_same_file_system refuses. No names leave `folder` a copy of `root`.
std::expected<FolderWalk, FolderWalkError>
walk_folders(int root, std::span<const std::string_view> names, bool one_file_system);

// How a walk below a root ended: at the end of its names, at a step where
// nothing is (nothing can be below it), or at a link. `step` is the path
// so far: the root joined with the names up to that step, or with all of
// them. A walk that ended whole holds, as `folder`, the folder that holds
// the last name, as the walk reached it.
struct WalkBelow {
  enum class End { whole, absent, link } end = End::whole;
  std::filesystem::path step;
  Descriptor folder;
};

// Where a step could not be examined, and why.
struct WalkBelowError {
  std::filesystem::path step;
  std::error_code error;
};

// Walks from the folder at `root`, reached as its path leads, down `names`,
// every one but the last a folder, and examines the last without following
// a link. A step that is missing, or below something that is not a folder,
// ends the walk as absent; no names end it whole, with nothing examined.
std::expected<WalkBelow, WalkBelowError> walk_below(const std::filesystem::path &root,
                                                    std::span<const std::string_view> names);

// The same walk from the folder open as `root`, whose path `shown` begins
// the paths of the steps: nothing above it is looked up again.
std::expected<WalkBelow, WalkBelowError> walk_below_at(int root, const std::filesystem::path &shown,
                                                       std::span<const std::string_view> names);

} // namespace zarvo::files
