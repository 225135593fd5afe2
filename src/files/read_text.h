// Reading a source file whole as UTF-8 text.
#pragma once

#include "src/files/input_file.h"

#include <sys/stat.h>

#include <expected>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

namespace zarvo::files {

// The file's bytes, which must be well-formed UTF-8. Fails with the system
// error of opening or reading it, with not_regular_file_error for anything
// but a regular file, or with EILSEQ ("Invalid or incomplete multibyte or
// wide character") when the text is not UTF-8.
std::expected<std::string, std::error_code> read_utf8_file(const std::filesystem::path &path);

// Whether opening a source file follows a symbolic link at its last
// component.
enum class LinkRule { follow, refuse };

// A source file open for reading, closed with the object. Its status comes
// from the open descriptor, so a caller that needs the file's type, size or
// modification time asks the file system once, for the very file it reads.
class SourceFile {
public:
  // Opens `path` as InputFile::open_at does: any kind of file opens, and
  // status() shows what it is. With LinkRule::refuse a link at the last
  // component fails (ELOOP).
  static std::expected<SourceFile, std::error_code> open(const std::filesystem::path &path,
                                                         LinkRule links);

  // The descriptor's status.
  const struct stat &status() const { return file_.status(); }

  // The rest of the file, read as read_utf8_file reads it: a regular file of
  // known size in one read, anything else refused.
  std::expected<std::string, std::error_code> read_utf8();

private:
  friend class SourceFolderCache;
  // Opens `name` relative to the folder descriptor `folder` (or AT_FDCWD).
  static std::expected<SourceFile, std::error_code> open_at(int folder, const char *name,
                                                            LinkRule links);
  explicit SourceFile(InputFile file) : file_(std::move(file)) {}

  InputFile file_;
};

// Opens source files through the folder of the file opened before, which
// it holds open. A loader reads the files of one folder in turn; opened
// through the held folder, each file's path is looked up from there, not
// from the root again, which is a large share of opening a file on a deep
// path. One pass over files holds one cache; a folder moved while it runs
// is still read where it was when the cache met it.
class SourceFolderCache {
public:
  SourceFolderCache() = default;
  ~SourceFolderCache();
  SourceFolderCache(const SourceFolderCache &) = delete;
  SourceFolderCache &operator=(const SourceFolderCache &) = delete;

  // What SourceFile::open(path, links) gives, the same file or the same
  // error: a folder that cannot be held leaves its files to SourceFile::open.
  std::expected<SourceFile, std::error_code> open(const std::filesystem::path &path,
                                                  LinkRule links);

private:
  std::string folder_; // the folder last met, as written in its files' paths
  int fd_ = -1;        // that folder, or -1 when it could not be opened
};

} // namespace zarvo::files
