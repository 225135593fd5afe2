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

std::expected<OutputMarkerState, OutputError> marker_state(const fs::path &out) {
  const fs::path marker = out / marker_name;
  std::error_code error;
  const fs::file_status status = fs::symlink_status(marker, error);
  if (status.type() == fs::file_type::not_found) {
    return OutputMarkerState::Missing;
  }
  if (error) {
    return std::unexpected(io_error(marker, error));
  }
  if (status.type() != fs::file_type::regular) {
    return OutputMarkerState::Unrecognized;
  }
  // Read no further than one byte past the marker's length: that byte
  // already makes the file another than the marker, however large it is.
  auto file = files::InputFile::open_at(AT_FDCWD, marker.c_str(), O_NOFOLLOW);
  if (!file) {
    return std::unexpected(io_error(marker, file.error()));
  }
  if (files::not_regular_file_error(file->status())) {
    return OutputMarkerState::Unrecognized; // swapped for something else since
  }
  auto text = files::read_all(file->fd(), 0, marker_content.size());
  if (!text) {
    return std::unexpected(io_error(marker, text.error()));
  }
  if (text->size() > marker_content.size()) {
    return OutputMarkerState::Unrecognized;
  }
  if (!utf8::is_valid(*text)) {
    return std::unexpected(io_error(marker, {EILSEQ, std::generic_category()}));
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
  auto marker = marker_state(out);
  if (!marker) {
    return std::unexpected(std::move(marker.error()));
  }
  const fs::directory_iterator listing(out, error);
  if (error) {
    return std::unexpected(io_error(out, error));
  }
  return OutputDirectoryState{out, *marker, true, listing == fs::directory_iterator()};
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
