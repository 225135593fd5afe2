#include "src/cleanup/hold.h"

#include "src/files/identity.h"
#include "src/files/system_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>

namespace zarvo::cleanup {

bool hold_new(int fd, int dir, const char *name) {
  if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
    // Taken by a sweep; any other failure means no locks here at all.
    return errno != EWOULDBLOCK;
  }
  return files::still_named(fd, dir, name);
}

std::expected<files::Descriptor, FolderNotHeld> make_held_folder(int dir, const char *name) {
  if (::mkdirat(dir, name, 0777) != 0) {
    return std::unexpected(FolderNotHeld{files::last_error()});
  }
  files::Descriptor fd(::openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid()) {
    const std::error_code error = files::last_error();
    switch (errno) {
    case ENOENT: // removed by a clean-up that took it for a dead build's
      return std::unexpected(FolderNotHeld{std::make_error_code(std::errc::file_exists)});
    case ENOTDIR: // something else put in its place since: someone else's
    case ELOOP:
      return std::unexpected(FolderNotHeld{error});
    default:
      // The folder just made, which nothing was written into: it goes
      // only while it is empty, as the next build would take it.
      const bool left = ::unlinkat(dir, name, AT_REMOVEDIR) != 0 && errno != ENOENT;
      return std::unexpected(FolderNotHeld{error, left});
    }
  }
  if (!hold_new(fd.get(), dir, name)) {
    return std::unexpected(FolderNotHeld{std::make_error_code(std::errc::file_exists)});
  }
  return fd;
}

std::expected<files::Descriptor, std::error_code> hold_folder_at(int dir, const char *name) {
  files::Descriptor fd(::openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid()) {
    return std::unexpected(files::last_error());
  }
  if (const std::error_code error = hold_open_folder(fd.get())) {
    return std::unexpected(error);
  }
  return fd;
}

std::error_code hold_open_folder(int fd) {
  if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
    return files::last_error();
  }
  return {};
}

Abandoned take_abandoned(int dir, const char *name, mode_t kind) {
  // Never blocks on a named pipe: its kind refuses it after the opening.
  const int flags =
      O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (kind == S_IFDIR ? O_DIRECTORY : 0);
  files::Descriptor fd(::openat(dir, name, flags));
  if (!fd.valid()) {
    switch (errno) {
    case ENOENT:
      return {Abandoned::Found::absent, {}, {}};
    case ELOOP:
    case ENOTDIR:
      return {Abandoned::Found::other, {}, {}};
    default:
      return {Abandoned::Found::unusable, {}, files::last_error()};
    }
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) {
    return {Abandoned::Found::unusable, {}, files::last_error()};
  }
  if ((info.st_mode & S_IFMT) != kind) {
    return {Abandoned::Found::other, {}, {}};
  }
  if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    return {errno == EWOULDBLOCK ? Abandoned::Found::held : Abandoned::Found::other, {}, {}};
  }
  if (!files::still_named(fd.get(), dir, name)) {
    // Renamed away or replaced meanwhile: what is there now is looked at
    // by the next clean-up.
    return {Abandoned::Found::held, {}, {}};
  }
  return {Abandoned::Found::taken, std::move(fd), {}};
}

} // namespace zarvo::cleanup
