// Which file an open descriptor or a name leads to, told by its identity:
// the device and inode. What a name leads to is checked against what was
// opened by this, and nothing else, so that a rename or a replacement
// between a look and an act is seen.
#pragma once

#include <sys/stat.h>

namespace zarvo::files {

// Whether the statuses `a` and `b` are of one file: the same device and
// inode.
bool same_file(const struct stat &a, const struct stat &b) noexcept;

// Whether the descriptors `a` and `b` are open on one file. Allocates
// nothing.
bool same_file(int a, int b) noexcept;

// Whether `name` in the folder open as `dir` (or the path `name`, with
// AT_FDCWD) still leads to the entry open as `fd`, without following a link
// at `name`: a rename since the opening makes it another's. Allocates
// nothing.
bool still_named(int fd, int dir, const char *name) noexcept;

} // namespace zarvo::files
