// Writing one file without following a link at its final component.
#pragma once

#include "src/cleanup/build_record.h"

#include <string>

#include <filesystem>
#include <string_view>
#include <system_error>

namespace zarvo::output::detail {

using files::Descriptor;

// Creates or truncates the file `name` in the folder open as `dir` (or, with
// AT_FDCWD, the file at the path `name`), refusing a link there, and writes
// `bytes`.
std::error_code write_file_no_follow(int dir, const char *name, std::string_view bytes);

// A folder of an output folder that already held files: open as `fd`, at
// `path`, written by the build that `record` names things for.
struct FilledFolder {
  int fd;
  const std::string &path;
  cleanup::BuildRecord &record;
};

// The same bytes written into a new temporary beside `name` in `folder`,
// which then takes the place of whatever file is at `name` in one rename:
// a reader, or a writer stopped part way (killed, out of space), leaves at
// `name` the old file or the new one, never a part of it. On failure the
// temporary is removed and `name` is left as it was. A file replaced keeps
// its permission bits, as one written into would. Where the folder takes
// no new file (a folder the user may not add to, whose files they may
// still write), the file is written in place, named in the record first.
std::error_code replace_with_bytes(const FilledFolder &folder, const char *name,
                                   std::string_view bytes);

// Copies `source` to the file `name` in the folder open as `dir` (created or
// truncated, refusing a link), cloning where the file system can, and gives
// it the source's permission bits.
std::error_code copy_file_no_follow(const std::filesystem::path &source, int dir, const char *name);

// The same copy into a new temporary, which then takes the place of
// whatever file is at `name` in one rename, as replace_with_bytes does: a
// file there that cannot be written (a read-only copy of a read-only
// source) is replaced all the same.
std::error_code replace_with_copy(const FilledFolder &folder, const std::filesystem::path &source,
                                  const char *name);

} // namespace zarvo::output::detail
