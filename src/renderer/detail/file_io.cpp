#include "src/renderer/detail/file_io.h"

#include "src/files/input_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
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

std::error_code write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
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

} // namespace

std::error_code last_error() {
  return {errno, std::generic_category()};
}

std::string error_text(const std::error_code &error) {
  return error.message();
}

std::expected<std::string, std::error_code> read_whole_file(const std::filesystem::path &path) {
  auto file = files::InputFile::open_regular(path);
  if (!file) {
    return std::unexpected(file.error());
  }
  return file->read_rest();
}

std::error_code write_whole_file(const std::filesystem::path &path, std::string_view bytes) {
  const Descriptor file{::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)};
  if (file.fd < 0) {
    return last_error();
  }
  return write_all(file.fd, bytes);
}

std::error_code copy_whole_file(const std::filesystem::path &from,
                                const std::filesystem::path &to) {
  auto source = files::InputFile::open_regular(from);
  if (!source) {
    return source.error();
  }
  const Descriptor target{::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)};
  if (target.fd < 0) {
    return last_error();
  }
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(source->fd(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      return last_error();
    }
    if (got == 0) {
      break;
    }
    if (auto error = write_all(target.fd, {buffer, static_cast<std::size_t>(got)})) {
      return error;
    }
  }
  // The copy keeps the source's permission bits whatever the process's
  // file-creation mask, as the standard library's copy does.
  if (::fchmod(target.fd, source->status().st_mode & 07777) != 0) {
    return last_error();
  }
  return {};
}

} // namespace zarvo::renderer::detail
