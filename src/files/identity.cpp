/*
 * Compares device and inode numbers, reading the statuses afresh for descriptors and names. A
 * status that cannot be read gives false, so a caller cannot tell a failure from a different file.
 */
#include "src/files/identity.h"

#include <fcntl.h>

namespace zarvo::files {

bool same_file(const struct stat &a, const struct stat &b) noexcept {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool same_file(int a, int b) noexcept {
  struct stat first {};
  struct stat second {};
  return ::fstat(a, &first) == 0 && ::fstat(b, &second) == 0 && same_file(first, second);
}

bool still_named(int fd, int dir, const char *name) noexcept {
  struct stat open {};
  struct stat named {};
  return ::fstat(fd, &open) == 0 && ::fstatat(dir, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         same_file(open, named);
}

} // namespace zarvo::files
