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

// Closes the descriptor when the scope ends.
class Descriptor {
public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  Descriptor(const Descriptor &) = delete;
  Descriptor &operator=(const Descriptor &) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now, reporting a failure that a write-back on close may reveal.
  std::error_code close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 ? std::error_code{} : last_error();
  }

private:
  int fd_;
};

int open_target(const std::filesystem::path &path, mode_t mode) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, mode);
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

std::error_code write_file_no_follow(const std::filesystem::path &path, std::string_view bytes) {
  Descriptor fd(open_target(path, 0666));
  if (!fd.valid()) {
    return last_error();
  }
  if (auto error = write_all(fd.get(), bytes)) {
    return error;
  }
  return fd.close();
}

std::error_code copy_file_no_follow(const std::filesystem::path &source,
                                    const std::filesystem::path &target) {
  Descriptor from(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info {};
  if (!from.valid() || ::fstat(from.get(), &info) != 0) {
    return last_error();
  }
  Descriptor to(open_target(target, 0600));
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
