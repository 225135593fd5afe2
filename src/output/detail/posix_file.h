// Writing one file without following a link at its final component.
#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

namespace zarvo::output::detail {

// The name of a file being written beside its target, which is renamed
// over the target once whole: this prefix, the writer's process id, "-"
// and a number. One that a killed writer left behind is removed by a later
// build (see leftovers.h).
inline constexpr std::string_view temporary_prefix = ".zarvo-copy-";

// Closes the descriptor when the scope ends.
class Descriptor {
public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor();
  Descriptor(Descriptor &&other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Descriptor &operator=(Descriptor &&other) noexcept;
  Descriptor(const Descriptor &) = delete;
  Descriptor &operator=(const Descriptor &) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now, reporting a failure that a write-back on close may reveal.
  std::error_code close();

private:
  int fd_;
};

// Creates or truncates the file `name` in the folder open as `dir` (or, with
// AT_FDCWD, the file at the path `name`), refusing a link there, and writes
// `bytes`.
std::error_code write_file_no_follow(int dir, const char *name, std::string_view bytes);

// The same bytes written into a new file beside `name`, which then takes
// the place of whatever file is at `name` in one rename: a reader, or a
// writer stopped part way (killed, out of space), leaves at `name` the old
// file or the new one, never a part of it. On failure the new file is
// removed and `name` is left as it was.
std::error_code replace_with_bytes(int dir, const char *name, std::string_view bytes);

// Copies `source` to the file `name` in the folder open as `dir` (created or
// truncated, refusing a link), cloning where the file system can, and gives
// it the source's permission bits.
std::error_code copy_file_no_follow(const std::filesystem::path &source, int dir, const char *name);

// The same copy into a new file beside `name`, which then takes the place
// of whatever file is at `name` in one rename, as replace_with_bytes does:
// a file there that cannot be written (a read-only copy of a read-only
// source) is replaced all the same.
std::error_code replace_with_copy(const std::filesystem::path &source, int dir, const char *name);

} // namespace zarvo::output::detail
