// The system's file calls as every area makes them: the error of the call
// that just failed, writes that go on after an interruption, and reads to
// the end of a file.
#pragma once

#include <cstddef>
#include <expected>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

namespace zarvo::files {

// The error of the system call that just failed (errno), in the category
// that std::filesystem reports in, so that errors of both compare alike.
std::error_code last_error() noexcept;

// Writes all of `bytes` to `fd`, going on after an interrupted or short
// write. Allocates nothing.
std::error_code write_all(int fd, std::string_view bytes) noexcept;

// Reads `fd` to its end, or until more than `limit` bytes have come (then
// the text holds `limit` + 1 bytes, which tells a caller that only wanted
// `limit` that there is more). `claimed` is the size the file says it has,
// 0 when unknown: a regular file is then asked for one byte more in one
// read, so that the usual second read that returns nothing is spared; one
// that grew or shrank meanwhile is read on to its real end.
std::expected<std::string, std::error_code>
read_all(int fd, std::size_t claimed = 0,
         std::size_t limit = std::numeric_limits<std::size_t>::max() - 1);

// Copies the bytes of `from`, from where it is to its end, to `to`.
std::error_code copy_to_end(int from, int to);

// Renames `from` in the folder open as `from_folder` to `to` in the folder
// open as `to_folder`, never over anything there. On a file system that
// cannot promise that, a plain rename, which moves only over an empty
// folder: for a caller that saw nothing at `to` a moment ago.
std::error_code rename_no_replace(int from_folder, const char *from, int to_folder,
                                  const char *to) noexcept;

// Whether the folder open (for reading) as `folder` holds no entry; the
// descriptor is left as it was.
std::expected<bool, std::error_code> folder_is_empty(int folder);

} // namespace zarvo::files
