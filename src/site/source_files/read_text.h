// Reading a source file whole as UTF-8 text.
#pragma once

#include <sys/stat.h>

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace zarvo::site {

// The file's bytes, which must be well-formed UTF-8. Fails with the system
// error of opening or reading it, or with EILSEQ ("Invalid or incomplete
// multibyte or wide character") when the text is not UTF-8.
std::expected<std::string, std::error_code> read_utf8_file(const std::filesystem::path &path);

// Whether opening a source file follows a symbolic link at its last
// component.
enum class LinkRule { follow, refuse };

// A source file open for reading, closed with the object. Its status comes
// from the open descriptor, so a caller that needs the file's type, size or
// modification time asks the file system once, for the very file it reads.
class SourceFile {
public:
  // Opens `path`. With LinkRule::refuse a link at the last component fails
  // (ELOOP), and the file is opened without waiting, so that a FIFO or a
  // device is never blocked on: callers that refuse links read only what
  // status() shows to be a regular file.
  static std::expected<SourceFile, std::error_code> open(const std::filesystem::path &path,
                                                         LinkRule links);

  SourceFile(SourceFile &&other) noexcept;
  SourceFile &operator=(SourceFile &&) = delete;
  ~SourceFile();

  // The descriptor's status; nothing when the system could not give it.
  const std::optional<struct stat> &status() const { return status_; }

  // The rest of the file, read as read_utf8_file reads it: a regular file of
  // known size in one read.
  std::expected<std::string, std::error_code> read_utf8();

private:
  SourceFile(int fd, std::optional<struct stat> status) : fd_(fd), status_(status) {}

  int fd_;
  std::optional<struct stat> status_;
};

} // namespace zarvo::site
