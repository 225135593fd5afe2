/*
 * Reads a whole file into a string and returns it only if it is valid UTF-8, reporting failures as
 * errno codes.
 */
#include "src/site/source_files/read_text.h"

#include "lib/utf8/utf8.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zarvo::site {
namespace {

std::error_code last_error() {
  return {errno, std::generic_category()};
}

// Reads to the end of `fd`, which the caller closes.
std::expected<void, std::error_code> read_all(int fd, std::string &text) {
  struct stat status {};
  // The size only serves to reserve memory; the loop below reads to the end even if the file
  // reports zero or has grown.
  if (::fstat(fd, &status) == 0 && status.st_size > 0) {
    text.reserve(static_cast<std::size_t>(status.st_size));
  }
  char buffer[65536];
  while (true) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      // A signal interrupted the call before it read anything, so it is repeated.
      if (errno == EINTR) {
        continue;
      }
      return std::unexpected(last_error());
    }
    if (got == 0) {
      return {};
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
}

} // namespace

std::expected<std::string, std::error_code> read_utf8_file(const std::filesystem::path &path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return std::unexpected(last_error());
  }
  std::string text;
  // The error code is captured inside read_all, before close can change errno.
  auto read = read_all(fd, text);
  ::close(fd);
  if (!read) {
    return std::unexpected(read.error());
  }
  if (!utf8::is_valid(text)) {
    return std::unexpected(std::error_code(EILSEQ, std::generic_category()));
  }
  return text;
}

} // namespace zarvo::site
