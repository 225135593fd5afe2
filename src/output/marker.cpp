#include "src/output/marker.h"

#include "lib/utf8/utf8.h"
#include "src/files/input_file.h"
#include "src/files/system_io.h"
#include "src/output/detail/io_error.h"
#include "src/output/detail/posix_file.h"

#include <fcntl.h>

#include <cerrno>

namespace zarvo::output {
namespace {

namespace fs = std::filesystem;
using errors::OutputError;

using detail::io_error;

// The state of the marker `name` in the folder open as `folder` (or the
// path `name`, with AT_FDCWD), never through a link; `shown` is its path
// in a message.
std::expected<OutputMarkerState, OutputError> marker_state_at(int folder, const char *name,
                                                              const fs::path &shown) {
  auto file = files::InputFile::open_at(folder, name, O_NOFOLLOW);
  if (!file) {
    if (file.error() == std::errc::no_such_file_or_directory) {
      return OutputMarkerState::Missing;
    }
    if (file.error() == std::errc::too_many_symbolic_link_levels) {
      return OutputMarkerState::Unrecognized; // a link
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

std::expected<OutputDirectoryState, OutputError> inspect_output_directory(const fs::path &out) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(out, error);
  if (status.type() == fs::file_type::not_found) {
    return OutputDirectoryState{out};
  }
  if (error) {
    return std::unexpected(io_error(out, error));
  }
  if (status.type() == fs::file_type::symlink) {
    return std::unexpected(OutputError::OutputSymlink{out});
  }
  if (status.type() != fs::file_type::directory) {
    return std::unexpected(OutputError::OutputNotDirectory{out});
  }
  const fs::path marker_path = out / marker_name;
  auto marker = marker_state_at(AT_FDCWD, marker_path.c_str(), marker_path);
  if (!marker) {
    return std::unexpected(std::move(marker.error()));
  }
  const fs::directory_iterator listing(out, error);
  if (error) {
    return std::unexpected(io_error(out, error));
  }
  return OutputDirectoryState{out, *marker, true, listing == fs::directory_iterator()};
}

bool holds_output_marker(int folder) {
  const auto state = marker_state_at(folder, std::string(marker_name).c_str(), {});
  return state && *state == OutputMarkerState::Valid;
}

std::expected<void, OutputError> write_output_marker(detail::OutputTree &tree) {
  auto root = tree.root_folder();
  const std::error_code failed =
      root ? detail::write_file_no_follow(*root, std::string(marker_name).c_str(), marker_content)
           : root.error();
  if (failed) {
    return std::unexpected(io_error(tree.root() / marker_name, failed));
  }
  return {};
}

} // namespace zarvo::output
