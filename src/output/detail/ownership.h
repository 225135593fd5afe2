// Who may remove what a build makes under a name of its own beside or inside
// the output folder: its staging folder, its temporaries, and the previous
// output while the swap moves it about. The name carries the maker's process
// id, but an id says nothing once its process has ended: another process
// may get it, and the first process of a PID namespace (a container's entry
// point) has the id 1 there, which always runs. So the maker holds a lock on
// what it made for as long as it needs it, and the system lets go of every
// lock of a process that ends, however it ends. A later build removes only
// what it can lock exclusively, which is what no running build holds.
//
// Makers take shared locks, so two builds publishing one output folder can
// both hold the previous output while each swaps; a sweep's exclusive lock
// fails on any of them.
#pragma once

#include "src/output/detail/descriptor.h"

#include <sys/types.h>

#include <filesystem>
#include <optional>

namespace zarvo::output::detail {

// A folder made by a build, with the descriptor that holds it.
struct HeldFolder {
  std::filesystem::path path;
  Descriptor hold;
};

// Marks the entry open as `fd`, made a moment ago as `name` in the folder
// open as `dir` (or at the path `name`, with AT_FDCWD), as held for as long
// as the open description of `fd` lives. False when a sweep of another build
// took it for abandoned in between (it holds the entry, or has removed it):
// the maker leaves that name to the sweep and makes another. Where the file
// system offers no locks the entry stays unmarked and true is answered:
// no sweep can then take it either.
bool hold_new(int fd, int dir, const char *name);

// A held descriptor of the folder at `path` as it is now, to keep a sweep
// away from it wherever renames take it; an invalid one when it cannot be
// opened or locked.
Descriptor hold_folder(const std::filesystem::path &path);

// The entry `name` in `dir` (never through a link), when it is of the kind
// `kind` (S_IFDIR or S_IFREG) and no process holds it: locked exclusively,
// so that no maker can take it while the caller removes it. Nothing when
// someone holds it, or when that cannot be told (no such entry, no right to
// open it, no locks on this file system).
std::optional<Descriptor> take_abandoned(int dir, const char *name, mode_t kind);

} // namespace zarvo::output::detail
