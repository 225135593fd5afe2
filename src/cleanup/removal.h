// Every removal the program makes goes through here, so that its rules hold
// in one place, whoever asks and whatever a site holds:
//
// - Confined below a held folder. A removal names what it removes by a
//   name in a folder that the caller holds open (a descriptor), never by a
//   path looked up again at the moment of removal: renames of the folders
//   above, or a link put in their place meanwhile, change nothing.
// - Never through a link. Every step is opened without following one; a
//   link met on the way is removed itself, never what it leads to.
// - Never across a file system. A folder that is the root of a mount (a
//   bind mount of a folder of the same file system included) or lies on
//   another device than the folder it is in is neither entered nor
//   removed: the removal fails with EXDEV and leaves it as it is
//   (files::check_same_file_system, below_root.h); one that cannot be examined
//   neither, and the removal fails with the error that examining it met.
//   Whatever is mounted below the output folder or a temporary folder is
//   someone else's.
//
// Everything here allocates nothing and throws nothing, so that it can still
// run once memory has run out; it needs a descriptor and a small buffer on
// the stack for each level of folders.
#pragma once

#include <filesystem>
#include <system_error>

namespace zarvo::cleanup {

// Removes the entry `name` of the folder open as `folder`: a folder with
// everything below it, anything else by itself. `name` is one component:
// one that is empty, "." or "..", or that holds a "/", is refused with
// EINVAL. An entry that vanishes while the removal runs (another build
// renamed or removed it) counts as removed, and a folder that gains entries
// meanwhile is emptied again, a few times at most. Gives the system's error
// number of the first failure, or 0.
int remove_tree_at(int folder, const char *name) noexcept;

// Removes the entry `name` of the folder open as `folder` when it is not a
// folder; a folder there is left alone and gives EISDIR. An entry that is
// not there counts as removed.
int remove_file_at(int folder, const char *name) noexcept;

// Removes the folder that the caller holds open as `held` and that the
// folder open as `parent` names `name`: everything in it, through `held`,
// then the folder itself while `name` still leads to it. A folder that is no
// longer there, or that `name` no longer leads to, has left the caller's
// hands: 0, and nothing else is removed.
int remove_held_folder(int parent, const char *name, int held) noexcept;

// remove_file_at for the last component of `path`, in its parent folder as
// the path reaches it: the caller has chosen that folder.
std::error_code remove_file(const std::filesystem::path &path);

} // namespace zarvo::cleanup
