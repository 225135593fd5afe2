// Removing a folder with everything below it.
#pragma once

#include <filesystem>
#include <system_error>

namespace zarvo::files {

// Removes the entry `name` of the folder open as `parent` (or the path
// `name`, with AT_FDCWD): a folder with everything below it, anything else
// by itself. A link is removed, never followed. An entry that vanishes
// while the removal runs (another build renamed or removed it) counts as
// removed, and a folder that gains entries meanwhile is emptied again, a
// few times at most. Gives the system's error number of the first failure,
// or 0.
//
// It allocates nothing and throws nothing, so that it can still run once
// memory has run out; it needs a descriptor and a small buffer on the
// stack for each level of folders.
int remove_tree_at(int parent, const char *name) noexcept;

// The same for the path `path`.
std::error_code remove_tree(const std::filesystem::path &path);

} // namespace zarvo::files
