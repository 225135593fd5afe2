#include "src/files/read_text.h"

#include "lib/utf8/utf8.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace zarvo::files {
namespace {

std::error_code last_read_error() {
  return {errno, std::generic_category()};
}

// The size a regular file claims, or 0 when it claims none (an empty file,
// or one of the kernel's own, which report no size).
std::size_t claimed_size(const std::optional<struct stat> &status) {
  if (!status || !S_ISREG(status->st_mode) || status->st_size <= 0) {
    return 0;
  }
  return static_cast<std::size_t>(status->st_size);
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

std::expected<SourceFile, std::error_code> SourceFile::open(const std::filesystem::path &path,
                                                            LinkRule links) {
  return open_at(AT_FDCWD, path.c_str(), links);
}

std::expected<SourceFile, std::error_code> SourceFile::open_at(int folder, const char *name,
                                                               LinkRule links) {
  int flags = O_RDONLY | O_CLOEXEC;
  if (links == LinkRule::refuse) {
    flags |= O_NOFOLLOW | O_NONBLOCK;
  }
  const int fd = ::openat(folder, name, flags);
  if (fd < 0) {
    return std::unexpected(last_read_error());
  }
  std::optional<struct stat> status;
  if (struct stat info{}; ::fstat(fd, &info) == 0) {
    status = info;
  }
  return SourceFile(fd, status);
}

SourceFile::SourceFile(SourceFile &&other) noexcept : fd_(other.fd_), status_(other.status_) {
  other.fd_ = -1;
}

SourceFile::~SourceFile() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
}

std::expected<std::string, std::error_code> SourceFile::read_utf8() {
  auto text = read_all(fd_, claimed_size(status_));
  if (!text) {
    return text;
  }
  if (!utf8::is_valid(*text)) {
    return std::unexpected(std::error_code(EILSEQ, std::generic_category()));
  }
  return text;
}

SourceFolderCache::~SourceFolderCache() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
}

std::expected<SourceFile, std::error_code>
SourceFolderCache::open(const std::filesystem::path &path, LinkRule links) {
  const std::string &text = path.native();
  const std::size_t slash = text.rfind('/');
  if (slash == std::string::npos || slash + 1 == text.size()) {
    return SourceFile::open(path, links);
  }
  // The root folder is written "/" itself, not by the empty text before it.
  const std::string_view folder(text.data(), slash == 0 ? 1 : slash);
  if (folder != folder_) {
    if (fd_ >= 0) {
      ::close(fd_);
    }
    folder_ = folder;
    fd_ = ::open(folder_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  }
  if (fd_ < 0) {
    return SourceFile::open(path, links);
  }
  return SourceFile::open_at(fd_, text.c_str() + slash + 1, links);
}

std::expected<std::string, std::error_code> read_utf8_file(const std::filesystem::path &path) {
  auto file = SourceFile::open(path, LinkRule::follow);
  if (!file) {
    return std::unexpected(file.error());
  }
  return file->read_utf8();
}

} // namespace zarvo::files
