#include "src/renderer/detail/file_io.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace zarvo::renderer::detail {
namespace {

// Closes a descriptor when it goes out of scope.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) {
      ::close(fd);
    }
  }
};

} // namespace

std::error_code last_error() {
  return {errno, std::generic_category()};
}

std::string error_text(const std::error_code &error) {
  return error.message();
}

std::expected<std::string, std::error_code> read_whole_file(const std::filesystem::path &path) {
  const Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) {
    return std::unexpected(last_error());
  }
  std::string bytes;
  char buffer[8192];
  for (;;) {
    const ssize_t got = ::read(file.fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      return std::unexpected(last_error());
    }
    if (got == 0) {
      return bytes;
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

std::error_code write_whole_file(const std::filesystem::path &path, std::string_view bytes) {
  const Descriptor file{::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)};
  if (file.fd < 0) {
    return last_error();
  }
  while (!bytes.empty()) {
    const ssize_t put = ::write(file.fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) {
      continue;
    }
    if (put < 0) {
      return last_error();
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return {};
}

} // namespace zarvo::renderer::detail
