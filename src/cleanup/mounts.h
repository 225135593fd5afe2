// Mount points below a folder. A full build replaces its output folder as
// a whole, and the previous one goes: whatever is mounted inside would be
// carried along and, were the removal not kept to one file system, emptied.
#pragma once

#include <filesystem>
#include <optional>

namespace zarvo::cleanup {

// The first mount point (in the order of their paths) strictly below the
// folder `folder`, as `folder` joined with its path below it; nothing when
// there is none, or when the system's table of mounts cannot be read.
std::optional<std::filesystem::path> first_mount_below(const std::filesystem::path &folder);

} // namespace zarvo::cleanup
