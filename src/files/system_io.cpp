#include "src/files/system_io.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace zarvo::files {

std::error_code last_error() noexcept {
  return {errno, std::generic_category()};
}

std::error_code write_all(int fd, std::string_view bytes) noexcept {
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

std::expected<std::string, std::error_code> read_all(int fd, std::size_t claimed,
                                                     std::size_t limit) {
  constexpr std::size_t unknown_size_buffer = 4096;
  claimed = std::min(claimed, limit);
  std::string text;
  while (true) {
    const std::size_t before = text.size();
    const std::size_t wanted = claimed > 0 && before <= claimed
                                   ? claimed + 1 - before
                                   : std::max(before, unknown_size_buffer);
    const std::size_t room = std::min(wanted, limit + 1 - before);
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
    if (got == 0 || text.size() > limit || (claimed > 0 && text.size() == claimed)) {
      return text;
    }
  }
}

std::error_code copy_to_end(int from, int to) {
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

} // namespace zarvo::files
