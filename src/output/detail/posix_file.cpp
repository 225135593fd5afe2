#include "src/output/detail/posix_file.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace zarvo::output::detail {
namespace {

std::error_code last_error() {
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
      return last_error();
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
      return last_error();
    }
    if (got == 0) {
      return {};
    }
    if (auto error = write_all(to, {buffer, static_cast<std::size_t>(got)})) {
      return error;
    }
  }
}

} // namespace

Descriptor::~Descriptor() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
}

Descriptor &Descriptor::operator=(Descriptor &&other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) {
      ::close(fd_);
    }
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

std::error_code Descriptor::close() {
  const int fd = fd_;
  fd_ = -1;
  return ::close(fd) == 0 ? std::error_code{} : last_error();
}

std::error_code write_file_no_follow(int dir, const char *name, std::string_view bytes) {
  Descriptor fd(open_target(dir, name, 0666));
  if (!fd.valid()) {
    return last_error();
  }
  if (auto error = write_all(fd.get(), bytes)) {
    return error;
  }
  return fd.close();
}

std::error_code copy_file_no_follow(const std::filesystem::path &source, int dir,
                                    const char *name) {
  Descriptor from(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info {};
  if (!from.valid() || ::fstat(from.get(), &info) != 0) {
    return last_error();
  }
  Descriptor to(open_target(dir, name, 0600));
  if (!to.valid()) {
    return last_error();
  }
  // A clone shares the source's blocks on copy-on-write file systems; where
  // it is not offered, the bytes are copied.
  if (::ioctl(to.get(), FICLONE, from.get()) != 0) {
    if (auto error = copy_bytes(from.get(), to.get())) {
      return error;
    }
  }
  if (::fchmod(to.get(), info.st_mode & 07777) != 0) {
    return last_error();
  }
  return to.close();
}

} // namespace zarvo::output::detail
