// Modification times of the files that a page is made from, for the quick
// build's staleness check: read from the file system and normalised so that
// they compare the same on every platform.
#pragma once

#include <compare>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <system_error>

#include <sys/stat.h>

namespace zarvo::files {

// Seconds since 1970-01-01T00:00:00Z and nanoseconds from 0 to 999999999;
// ordered by seconds, then nanoseconds.
struct FileTime {
  std::int64_t seconds = 0;
  std::uint32_t nanoseconds = 0;

  friend auto operator<=>(const FileTime &, const FileTime &) = default;
};

// The later of `a` and `b`.
inline FileTime newest(FileTime a, FileTime b) {
  return a < b ? b : a;
}

// The modification time of `path`, following symbolic links. Fails with
// the system's error, or with the text "invalid timestamp" for a time that
// cannot be normalised.
std::expected<FileTime, std::error_code> file_modified_time(const std::filesystem::path &path);

// The modification time of a declared content or renderer source file,
// read without following a link. Anything but a regular file fails with the
// text "declared content is not a regular file".
std::expected<FileTime, std::error_code>
check_declared_content_file(const std::filesystem::path &path);

// A modification time as the system's file status gives it.
std::expected<FileTime, std::error_code> file_time_of(const struct timespec &time);

// What check_declared_content_file makes of a file's status when the status
// is at hand already (read from an open descriptor, say).
std::expected<FileTime, std::error_code> declared_content_time(const struct stat &status);

// A time as the standard library's file clock gives it.
std::expected<FileTime, std::error_code> to_file_time(std::filesystem::file_time_type time);

// How the failures above read in messages: the system's description with
// its error number, or the bare text of this area's own errors.
std::string error_text(std::error_code error);

} // namespace zarvo::files
