/*
 * Makes a new file under a name the build record supplies, trying another name when one is taken,
 * and tells callers which creation errors mean the folder refuses new files.
 */
#include "src/output/detail/temporaries.h"

#include "src/files/system_io.h"

#include <fcntl.h>

#include <cerrno>

namespace zarvo::output::detail {

std::expected<Temporary, std::error_code>
create_temporary(cleanup::BuildRecord &record, int dir, const std::string &dir_path, mode_t mode) {
  constexpr int attempts = 32;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    std::string name = record.temporary_name();
    const cleanup::BuildRecord::Entry entry = record.add_file(dir_path + "/" + name);
    files::Descriptor fd(
        ::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (fd.valid()) {
      return Temporary{std::move(name), std::move(fd)};
    }
    // Read before settle, whose own work could overwrite errno.
    const std::error_code error = files::last_error();
    record.settle(entry); // not made: what is there is someone else's
    // Only a taken name earns another try, up to 32 in all; a full disk, say, ends the loop at
    // once.
    if (error != std::errc::file_exists) {
      return std::unexpected(error);
    }
  }
  return std::unexpected(std::make_error_code(std::errc::file_exists));
}

bool refused_new_file(const std::error_code &error) {
  return error == std::errc::permission_denied || error == std::errc::operation_not_permitted;
}

} // namespace zarvo::output::detail
