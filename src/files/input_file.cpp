/*
 * Opens a file, reads its status from the descriptor and keeps both in one owning object, from
 * which the rest can be read or the descriptor released. Opening by path goes through open_at and
 * then adds the check of the file's kind.
 */
#include "src/files/input_file.h"

#include "src/files/system_io.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace zarvo::files {
namespace {

// The size a regular file claims, or 0 when it claims none (an empty file,
// or one of the kernel's own, which report no size).
std::size_t claimed_size(const struct stat &status) {
  if (!S_ISREG(status.st_mode) || status.st_size <= 0) {
    return 0;
  }
  return static_cast<std::size_t>(status.st_size);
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
    return std::unexpected(last_error());
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    // Taken before the close, which may overwrite errno.
    const std::error_code error = last_error();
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
      // Leaving here destroys the opened file, which closes its descriptor.
      return std::unexpected(error);
    }
  }
  return file;
}

InputFile::InputFile(InputFile &&other) noexcept : fd_(other.fd_), status_(other.status_) {
  // Marks the source as empty, so that only the new owner closes the descriptor.
  other.fd_ = -1;
}

InputFile::~InputFile() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
}

std::expected<std::string, std::error_code> InputFile::read_rest() {
  // The size comes from the status read at opening and may be out of date by now.
  return read_all(fd_, claimed_size(status_));
}

int InputFile::release() {
  const int fd = fd_;
  // Keeps the destructor from closing what the caller now owns; read_rest has no descriptor to
  // read from after this.
  fd_ = -1;
  return fd;
}

} // namespace zarvo::files
