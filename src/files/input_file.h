// Opening a file of the site for reading. Whoever owns the site can put
// anything where a file is expected (a FIFO, a socket, a device, a folder),
// and can swap it in after a walk has seen a regular file there. So a file
// is opened without waiting, which a FIFO without a writer would otherwise
// make the build do for ever, and its kind is read from the open
// descriptor: what is checked is the very file that is read.
#pragma once

#include <sys/stat.h>

#include <expected>
#include <filesystem>
#include <string>
#include <system_error>

namespace zarvo::files {

// Why a file of this status cannot be read as a file: nothing for a regular
// file; EISDIR ("Is a directory") for a folder, as reading one fails; and
// EINVAL ("Invalid argument") for any other kind, as the system fails a copy
// of a FIFO, a socket or a device as a file.
std::error_code not_regular_file_error(const struct stat &status);

// A file open for reading with its status, closed with the object.
class InputFile {
public:
  // Opens `name`, relative to the folder descriptor `folder` (or AT_FDCWD),
  // read-only, without waiting and without taking a terminal as the
  // process's own, with `flags` added. Any kind of file opens; fails with
  // the system's error of opening it or of reading its status.
  static std::expected<InputFile, std::error_code> open_at(int folder, const char *name, int flags);

  // Opens `path` as open_at does, and refuses anything but a regular file
  // with not_regular_file_error.
  static std::expected<InputFile, std::error_code> open_regular(const std::filesystem::path &path,
                                                                int flags = 0);

  InputFile(InputFile &&other) noexcept;
  InputFile &operator=(InputFile &&) = delete;
  ~InputFile();

  int fd() const { return fd_; }
  const struct stat &status() const { return status_; }

  // The rest of the file. A regular file of known size is read in one read;
  // one that grew or shrank since its status was read is read on to its
  // real end.
  std::expected<std::string, std::error_code> read_rest();

  // Hands the descriptor over to the caller, who closes it.
  int release();

private:
  InputFile(int fd, const struct stat &status) : fd_(fd), status_(status) {}

  int fd_;
  struct stat status_;
};

} // namespace zarvo::files
