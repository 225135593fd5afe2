#include "src/output/detail/posix_file.h"

#include "src/files/input_file.h"
#include "src/output/detail/temporaries.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <expected>
#include <string>

namespace zarvo::output::detail {
namespace {

std::error_code last_system_error() {
  return {errno, std::system_category()};
}

int open_target(int dir, const char *name, mode_t mode) {
  return ::openat(dir, name, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, mode);
}

std::error_code write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return last_system_error();
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

std::error_code copy_bytes(int from, int to) {
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(from, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      return last_system_error();
    }
    if (got == 0) {
      return {};
    }
    if (auto error = write_all(to, {buffer, static_cast<std::size_t>(got)})) {
      return error;
    }
  }
}

struct Source {
  Descriptor fd;
  struct stat info {};
};

std::expected<Source, std::error_code> open_source(const std::filesystem::path &path) {
  auto file = files::InputFile::open_regular(path);
  if (!file) {
    return std::unexpected(file.error());
  }
  const struct stat info = file->status();
  return Source{Descriptor(file->release()), info};
}

// Clones or copies `from` into `to`, gives it the source's permission bits,
// and closes it.
std::error_code fill_copy(const Source &from, Descriptor to) {
  // A clone shares the source's blocks on copy-on-write file systems; where
  // it is not offered, the bytes are copied.
  if (::ioctl(to.get(), FICLONE, from.fd.get()) != 0) {
    if (auto error = copy_bytes(from.fd.get(), to.get())) {
      return error;
    }
  }
  if (::fchmod(to.get(), from.info.st_mode & 07777) != 0) {
    return last_system_error();
  }
  return to.close();
}

// Fills a temporary made with `mode` beside `name` through `fill`, which
// closes it, and renames it over `name`; on failure removes it and leaves
// `name` alone. `in_place` writes `name` itself where the folder takes no
// new file.
template <typename Fill, typename InPlace>
std::error_code replace_through_temporary(const FilledFolder &folder, const char *name, mode_t mode,
                                          Fill fill, InPlace in_place) {
  auto temporary = create_temporary(folder.record, folder.fd, folder.path, mode);
  if (!temporary) {
    return refused_new_file(temporary.error()) ? in_place() : temporary.error();
  }
  auto error = fill(std::move(temporary->fd));
  if (!error && ::renameat(folder.fd, temporary->name.c_str(), folder.fd, name) != 0) {
    error = last_system_error();
  }
  if (error) {
    ::unlinkat(folder.fd, temporary->name.c_str(), 0);
  }
  return error;
}

std::error_code write_and_close(Descriptor fd, std::string_view bytes) {
  if (auto error = write_all(fd.get(), bytes)) {
    return error;
  }
  return fd.close();
}

} // namespace

std::error_code write_file_no_follow(int dir, const char *name, std::string_view bytes) {
  Descriptor fd(open_target(dir, name, 0666));
  if (!fd.valid()) {
    return last_system_error();
  }
  return write_and_close(std::move(fd), bytes);
}

std::error_code replace_with_bytes(const FilledFolder &folder, const char *name,
                                   std::string_view bytes) {
  // Made as a new file is made, so that the umask decides its permissions.
  return replace_through_temporary(
      folder, name, 0666, [bytes](Descriptor fd) { return write_and_close(std::move(fd), bytes); },
      [&] { return write_file_no_follow(folder.fd, name, bytes); });
}

std::error_code copy_file_no_follow(const std::filesystem::path &source, int dir,
                                    const char *name) {
  auto from = open_source(source);
  if (!from) {
    return from.error();
  }
  Descriptor to(open_target(dir, name, 0600));
  if (!to.valid()) {
    return last_system_error();
  }
  return fill_copy(*from, std::move(to));
}

std::error_code replace_with_copy(const FilledFolder &folder, const std::filesystem::path &source,
                                  const char *name) {
  auto from = open_source(source);
  if (!from) {
    return from.error();
  }
  return replace_through_temporary(
      folder, name, 0600, [&from](Descriptor fd) { return fill_copy(*from, std::move(fd)); },
      [&] { return copy_file_no_follow(source, folder.fd, name); });
}

} // namespace zarvo::output::detail
