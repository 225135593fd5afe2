// Holding a file or folder that a running build made, so that no other
// build takes it for a leftover of a killed one. A process id says nothing
// once its process has ended: another process may get it, and the first
// process of a PID namespace (a container's entry point) has the id 1
// there, which always runs. A lock says it exactly: the system lets go of
// every lock of a process that ends, however it ends. Makers take shared
// locks, so that two builds may hold one folder (the previous output, which
// both swap); a clean-up takes an exclusive lock, which fails on any of
// them.
#pragma once

#include "src/files/descriptor.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <expected>
#include <filesystem>
#include <system_error>

namespace zarvo::cleanup {

// Marks the entry open as `fd`, made a moment ago as `name` in the folder
// open as `dir` (or at the path `name`, with AT_FDCWD), as held for as long
// as the open description of `fd` lives. False when a clean-up took it for
// abandoned in between (it holds the entry, or has removed it): the maker
// leaves that name and makes another. Where the file system offers no locks
// the entry stays unmarked and true is answered: no clean-up can take it
// then either.
bool hold_new(int fd, int dir, const char *name);

// Why make_held_folder gives no folder.
struct FolderNotHeld {
  std::error_code error;
  // The folder was made, and could be neither opened (no descriptor left,
  // no memory, no right to read it) nor removed again: it is still the
  // maker's, whose record names it without its identity, which could not
  // be read. The maker leaves it named, for the next build, which removes
  // an unmarked folder only if it is empty, as this one is.
  bool left = false;
};

// Makes the folder `name` in the folder open as `dir`, and holds it from
// the moment it is made. EEXIST when something is there already, or when a
// clean-up took the new folder before it was held: either way the name is
// someone else's, and the maker tries another. A folder made that cannot be
// opened is removed again at once where it is still empty; otherwise it is
// left, as FolderNotHeld says.
std::expected<files::Descriptor, FolderNotHeld> make_held_folder(int dir, const char *name);

// A held descriptor of the folder `name` in the folder open as `dir` as it
// is now (never through a link at `name`: ELOOP or ENOTDIR there), which
// keeps a clean-up away from it wherever renames take it; the error of the
// opening or the lock where it cannot be held.
std::expected<files::Descriptor, std::error_code> hold_folder_at(int dir, const char *name);

// Holds the folder open (for reading) as `fd`, as hold_folder_at holds the
// folder it opens; the error of the lock where it cannot be held.
std::error_code hold_open_folder(int fd);

// What taking an entry for abandoned found.
struct Abandoned {
  enum class Found {
    taken,    // of the kind asked for, held by nobody: `fd` holds it exclusively
    absent,   // nothing there
    held,     // a running process holds it
    other,    // something of another kind, or that a lock cannot be put on
    unusable, // it could not be opened or examined: `error` says why
  } found;
  files::Descriptor fd;
  std::error_code error;
};

// The entry `name` in `dir` (never through a link at `name`), when it is of
// the kind `kind` (S_IFDIR or S_IFREG) and no process holds it: locked
// exclusively, so that no maker can take it while the caller removes it.
Abandoned take_abandoned(int dir, const char *name, mode_t kind);

} // namespace zarvo::cleanup
