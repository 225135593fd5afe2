#include "src/files/input_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace zarvo::files {
namespace {

std::error_code last_open_error() {
  return {errno, std::generic_category()};
}

// The size a regular file claims, or 0 when it claims none (an empty file,
// or one of the kernel's own, which report no size).
std::size_t claimed_size(const struct stat &status) {
  if (!S_ISREG(status.st_mode) || status.st_size <= 0) {
    return 0;
  }
  return static_cast<std::size_t>(status.st_size);
}

// Reads to the end of `fd`. A regular file is asked for one byte more than
// its claimed size: a read that stops at exactly that size has met the
// end, so the usual second read that returns nothing is spared. A file
// that grew or shrank meanwhile is read on to its real end.
std::expected<std::string, std::error_code> read_all(int fd, std::size_t claimed) {
  constexpr std::size_t unknown_size_buffer = 4096;
  std::string text;
  while (true) {
    const std::size_t before = text.size();
    const std::size_t room = claimed > 0 && before <= claimed
                                 ? claimed + 1 - before
                                 : std::max(before, unknown_size_buffer);
    ssize_t got = 0;
    int error = 0;
    // The bytes go straight into the text, which is not filled first.
    text.resize_and_overwrite(before + room, [&](char *data, std::size_t) {
      got = ::read(fd, data + before, room);
      error = errno;
      return before + static_cast<std::size_t>(std::max<ssize_t>(got, 0));
    });
    if (got < 0) {
      if (error == EINTR) {
        continue;
      }
      return std::unexpected(std::error_code(error, std::generic_category()));
    }
    if (got == 0 || (claimed > 0 && text.size() == claimed)) {
      return text;
    }
  }
}

} // namespace

std::error_code not_regular_file_error(const struct stat &status) {
  if (S_ISREG(status.st_mode)) {
    return {};
  }
  return {S_ISDIR(status.st_mode) ? EISDIR : EINVAL, std::generic_category()};
}

std::expected<InputFile, std::error_code> InputFile::open_at(int folder, const char *name,
                                                             int flags) {
  const int fd = ::openat(folder, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | flags);
  if (fd < 0) {
    return std::unexpected(last_open_error());
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    const std::error_code error = last_open_error();
    ::close(fd);
    return std::unexpected(error);
  }
  return InputFile(fd, status);
}

std::expected<InputFile, std::error_code> InputFile::open_regular(const std::filesystem::path &path,
                                                                  int flags) {
  auto file = open_at(AT_FDCWD, path.c_str(), flags);
  if (file) {
    if (const std::error_code error = not_regular_file_error(file->status())) {
      return std::unexpected(error);
    }
  }
  return file;
}

InputFile::InputFile(InputFile &&other) noexcept : fd_(other.fd_), status_(other.status_) {
  other.fd_ = -1;
}

InputFile::~InputFile() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
}

std::expected<std::string, std::error_code> InputFile::read_rest() {
  return read_all(fd_, claimed_size(status_));
}

int InputFile::release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

} // namespace zarvo::files
