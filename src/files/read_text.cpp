/*
 * Opens source files and reads them whole as checked UTF-8, returning system errors as values.
 * SourceFile keeps opening and reading apart so that a caller can look at the status in between,
 * while read_utf8_file does both at once. SourceFolderCache looks names up from a held folder
 * descriptor where it can.
 */
#include "src/files/read_text.h"

#include "lib/utf8/utf8.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace zarvo::files {

std::expected<SourceFile, std::error_code> SourceFile::open(const std::filesystem::path &path,
                                                            LinkRule links) {
  return open_at(AT_FDCWD, path.c_str(), links);
}

std::expected<SourceFile, std::error_code> SourceFile::open_at(int folder, const char *name,
                                                               LinkRule links) {
  // O_NOFOLLOW concerns the last component alone; links among the folders before it are still
  // followed.
  auto file = InputFile::open_at(folder, name, links == LinkRule::refuse ? O_NOFOLLOW : 0);
  if (!file) {
    return std::unexpected(file.error());
  }
  return SourceFile(std::move(*file));
}

std::expected<std::string, std::error_code> SourceFile::read_utf8() {
  // This comes before any read, because reading a FIFO could block.
  if (const std::error_code error = not_regular_file_error(file_.status())) {
    return std::unexpected(error);
  }
  auto text = file_.read_rest();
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
  // A bare name has no folder part to hold, and "a/" would leave an empty name to open in it.
  if (slash == std::string::npos || slash + 1 == text.size()) {
    return SourceFile::open(path, links);
  }
  // The root folder is written "/" itself, not by the empty text before it.
  const std::string_view folder(text.data(), slash == 0 ? 1 : slash);
  // The folder text here is never empty, so the initial empty folder_ cannot match and the first
  // call opens its folder.
  if (folder != folder_) {
    if (fd_ >= 0) {
      ::close(fd_);
    }
    // Stored even if the opening below fails, so further files of that folder go straight to the
    // whole-path route without another try.
    folder_ = folder;
    // O_PATH gives a descriptor for lookups alone, which needs no read permission on the folder.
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
