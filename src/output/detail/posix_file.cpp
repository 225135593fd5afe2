#include "src/output/detail/posix_file.h"

#include "src/files/input_file.h"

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

// Fills a temporary made with `mode` through `fill`, which closes it, and
// renames it over `name`; on failure removes it and leaves `name` alone.
// The temporary stays held until it is gone from the temporaries' folder.
template <typename Fill>
std::error_code replace_through_temporary(TemporaryFolder &temporaries, int dir, const char *name,
                                          mode_t mode, Fill fill) {
  auto temporary = temporaries.create(mode);
  if (!temporary) {
    return temporary.error();
  }
  auto error = fill(std::move(temporary->fd));
  if (!error && ::renameat(temporaries.fd(), temporary->name.c_str(), dir, name) != 0) {
    error = last_system_error();
  }
  if (error) {
    ::unlinkat(temporaries.fd(), temporary->name.c_str(), 0);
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

std::error_code replace_with_bytes(TemporaryFolder &temporaries, int dir, const char *name,
                                   std::string_view bytes) {
  // Made as a new file is made, so that the umask decides its permissions.
  return replace_through_temporary(temporaries, dir, name, 0666, [bytes](Descriptor fd) {
    return write_and_close(std::move(fd), bytes);
  });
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

std::error_code replace_with_copy(TemporaryFolder &temporaries, const std::filesystem::path &source,
                                  int dir, const char *name) {
  auto from = open_source(source);
  if (!from) {
    return from.error();
  }
  return replace_through_temporary(temporaries, dir, name, 0600, [&from](Descriptor fd) {
    return fill_copy(*from, std::move(fd));
  });
}

} // namespace zarvo::output::detail
