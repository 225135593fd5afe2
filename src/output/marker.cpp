#include "src/output/marker.h"

#include "lib/utf8/utf8.h"
#include "src/files/input_file.h"
#include "src/files/system_io.h"
#include "src/output/detail/io_error.h"
#include "src/output/detail/posix_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

namespace zarvo::output {
namespace {

namespace fs = std::filesystem;
using errors::OutputError;

using detail::io_error;

// The state of the marker `name` in the folder open as `folder`, never
// through a link; `shown` is its path in a message. Its kind is looked at
// before it is opened: opening a socket fails, and opening a named pipe or
// a device may wait or act.
std::expected<OutputMarkerState, OutputError> marker_state_at(int folder, const char *name,
                                                              const fs::path &shown) {
  struct stat status {};
  if (::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
    const std::error_code error = files::last_error();
    if (error == std::errc::no_such_file_or_directory) {
      return OutputMarkerState::Missing;
    }
    return std::unexpected(io_error(shown, error));
  }
  if (!S_ISREG(status.st_mode)) {
    return OutputMarkerState::Unrecognized;
  }
  auto file = files::InputFile::open_at(folder, name, O_NOFOLLOW);
  if (!file) {
    if (file.error() == std::errc::no_such_file_or_directory) {
      return OutputMarkerState::Missing; // removed since
    }
    if (file.error() == std::errc::too_many_symbolic_link_levels ||
        file.error() == std::errc::no_such_device_or_address) {
      return OutputMarkerState::Unrecognized; // put in its place since: a link, a socket
    }
    return std::unexpected(io_error(shown, file.error()));
  }
  if (files::not_regular_file_error(file->status())) {
    return OutputMarkerState::Unrecognized;
  }
  // Read no further than one byte past the marker's length: that byte
  // already makes the file another than the marker, however large it is.
  auto text = files::read_all(file->fd(), 0, marker_content.size());
  if (!text) {
    return std::unexpected(io_error(shown, text.error()));
  }
  if (text->size() > marker_content.size()) {
    return OutputMarkerState::Unrecognized;
  }
  if (!utf8::is_valid(*text)) {
    return std::unexpected(io_error(shown, {EILSEQ, std::generic_category()}));
  }
  return *text == marker_content ? OutputMarkerState::Valid : OutputMarkerState::Unrecognized;
}

} // namespace

std::expected<OutputDirectoryState, OutputError>
inspect_output_directory_at(int parent, const std::string &name, const fs::path &out,
                            files::Descriptor *examined) {
  struct stat status {};
  if (::fstatat(parent, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
    const std::error_code error = files::last_error();
    if (error == std::errc::no_such_file_or_directory) {
      return OutputDirectoryState{out};
    }
    return std::unexpected(io_error(out, error));
  }
  if (S_ISLNK(status.st_mode)) {
    return std::unexpected(OutputError::OutputSymlink{out});
  }
  if (!S_ISDIR(status.st_mode)) {
    return std::unexpected(OutputError::OutputNotDirectory{out});
  }
  files::Descriptor folder(
      ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!folder.valid()) {
    return std::unexpected(io_error(out, files::last_error()));
  }
  auto state = output_folder_state(folder.get(), out);
  if (state && examined != nullptr) {
    *examined = std::move(folder);
  }
  return state;
}

std::expected<OutputDirectoryState, OutputError> output_folder_state(int folder,
                                                                     const fs::path &out) {
  auto marker = output_marker_state(folder, out);
  if (!marker) {
    return std::unexpected(std::move(marker.error()));
  }
  auto empty = files::folder_is_empty(folder);
  if (!empty) {
    return std::unexpected(io_error(out, empty.error()));
  }
  return OutputDirectoryState{out, *marker, true, *empty};
}

std::expected<OutputMarkerState, OutputError> output_marker_state(int folder, const fs::path &out) {
  return marker_state_at(folder, std::string(marker_name).c_str(), out / marker_name);
}

std::expected<void, OutputError> write_output_marker(detail::OutputTree &tree) {
  if (const std::error_code failed = detail::write_file_no_follow(
          tree.root_folder(), std::string(marker_name).c_str(), marker_content)) {
    return std::unexpected(io_error(tree.root() / marker_name, failed));
  }
  return {};
}

} // namespace zarvo::output
