#include "src/files/hold.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>

namespace zarvo::files {
namespace {

// Whether `name` in `dir` still leads to the entry open as `fd`.
bool still_named(int fd, int dir, const char *name) {
  struct stat open {};
  struct stat named {};
  return ::fstat(fd, &open) == 0 && ::fstatat(dir, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

} // namespace

bool hold_new(int fd, int dir, const char *name) {
  if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
    // Taken by a sweep; any other failure means no locks here at all.
    return errno != EWOULDBLOCK;
  }
  return still_named(fd, dir, name);
}

Descriptor hold_folder(const std::filesystem::path &path) {
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.valid() && ::flock(fd.get(), LOCK_SH | LOCK_NB) != 0) {
    return Descriptor();
  }
  return fd;
}

std::optional<Descriptor> take_abandoned(int dir, const char *name, mode_t kind) {
  // Never blocks on a named pipe: its kind refuses it after the opening.
  const int flags =
      O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (kind == S_IFDIR ? O_DIRECTORY : 0);
  Descriptor fd(::openat(dir, name, flags));
  struct stat info {};
  if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || (info.st_mode & S_IFMT) != kind) {
    return std::nullopt;
  }
  if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 || !still_named(fd.get(), dir, name)) {
    return std::nullopt;
  }
  return fd;
}

} // namespace zarvo::files
