/*
 * Reads, writes and copies whole files, handing failures back as error codes; an empty code means
 * success. Reading and copying open their source in the same way, so both refuse the same kinds of
 * source.
 */
#include "src/renderer/detail/file_io.h"

#include "src/files/descriptor.h"
#include "src/files/input_file.h"
#include "src/files/system_io.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zarvo::renderer::detail {

std::string error_text(const std::error_code &error) {
  return error.message();
}

std::expected<std::string, std::error_code> read_whole_file(const std::filesystem::path &path) {
  auto file = files::InputFile::open_regular(path);
  if (!file) {
    return std::unexpected(file.error());
  }
  return file->read_rest();
}

std::error_code write_whole_file(const std::filesystem::path &path, std::string_view bytes) {
  const files::Descriptor file(
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (!file.valid()) {
    return files::last_error();
  }
  return files::write_all(file.get(), bytes);
}

std::error_code copy_whole_file(const std::filesystem::path &from,
                                const std::filesystem::path &to) {
  auto source = files::InputFile::open_regular(from);
  if (!source) {
    return source.error();
  }
  // The source is opened first, so a missing one leaves an existing target untouched. Mode 0600
  // keeps a new copy private to its owner while it fills; fchmod then sets the final mode, with
  // 07777 cutting the file type bits from st_mode (0100755 gives 0755).
  const files::Descriptor target(
      ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  if (!target.valid()) {
    return files::last_error();
  }
  if (auto error = files::copy_to_end(source->fd(), target.get())) {
    return error;
  }
  // The copy keeps the source's permission bits whatever the process's
  // file-creation mask, as the standard library's copy does.
  if (::fchmod(target.get(), source->status().st_mode & 07777) != 0) {
    return files::last_error();
  }
  return {};
}

} // namespace zarvo::renderer::detail
