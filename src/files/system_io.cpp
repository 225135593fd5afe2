/*
 * Wraps calls on raw descriptors so that failures come back as std::error_code values instead of
 * through errno. Reads and writes interrupted by a signal are repeated, and copying hands each
 * block read to write_all. No state is kept between calls, and only descriptors opened here are
 * closed.
 */
#include "src/files/system_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cstring>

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
    // With `claimed` 10 the first read asks for 11 bytes: 10 back ends the reading, 11 mean the
    // file grew, and blocks of at least 4096 follow. Without a claim, blocks grow with the text
    // already held.
    const std::size_t wanted = claimed > 0 && before <= claimed
                                   ? claimed + 1 - before
                                   : std::max(before, unknown_size_buffer);
    // Never 0, because the loop ends once the text exceeds `limit`; a read of 0 bytes therefore
    // means the end of the file. `limit` must stay below the largest std::size_t, or the + 1
    // wraps.
    const std::size_t room = std::min(wanted, limit + 1 - before);
    ssize_t got = 0;
    int error = 0;
    // The bytes go straight into the text, which is not filled first.
    text.resize_and_overwrite(before + room, [&](char *data, std::size_t) {
      got = ::read(fd, data + before, room);
      error = errno;
      // A failed read keeps the old length, so a retry continues at the same place.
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

std::error_code rename_no_replace(int from_folder, const char *from, int to_folder,
                                  const char *to) noexcept {
  if (::renameat2(from_folder, from, to_folder, to, RENAME_NOREPLACE) == 0) {
    return {};
  }
  // Only an unsupported flag or call leads to the plain rename; an existing `to` gives EEXIST and
  // is reported.
  if ((errno == EINVAL || errno == ENOSYS) && ::renameat(from_folder, from, to_folder, to) == 0) {
    return {};
  }
  return last_error();
}

std::expected<bool, std::error_code> folder_is_empty(int folder) {
  // A listing of its own: a stream over `folder` itself would take the
  // descriptor and move its position.
  const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) {
    return std::unexpected(last_error());
  }
  // On success the stream owns `listed`, and closedir closes it.
  DIR *stream = ::fdopendir(listed);
  if (stream == nullptr) {
    const std::error_code error = last_error();
    ::close(listed);
    return std::unexpected(error);
  }
  bool empty = true;
  errno = 0;
  // readdir gives null both at the end and on failure; errno, cleared before each call, tells them
  // apart.
  for (const dirent *entry; empty && (entry = ::readdir(stream)) != nullptr; errno = 0) {
    empty = std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0;
  }
  const std::error_code error = empty && errno != 0 ? last_error() : std::error_code();
  ::closedir(stream);
  if (error) {
    return std::unexpected(error);
  }
  return empty;
}

} // namespace zarvo::files
