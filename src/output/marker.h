// The output folder's ownership marker: the file ".zarvo-output" directly in
// the folder, holding exactly the 16 bytes "zarvo-output-v1\n". Zarvo
// replaces or fills only folders that carry it (or that are empty or
// absent), unless a full build is told to adopt one with --clean-output.
#pragma once

#include "src/errors/output_error.h"
#include "src/output/detail/output_tree.h"

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace zarvo::output {

inline constexpr std::string_view marker_name = ".zarvo-output";
inline constexpr std::string_view marker_content = "zarvo-output-v1\n";

enum class OutputMarkerState {
  Missing,      // no entry of that name (links not followed)
  Valid,        // a regular file with exactly the marker content
  Unrecognized, // other content, or an entry that is not a regular file
};

struct OutputDirectoryState {
  std::filesystem::path path;
  OutputMarkerState marker = OutputMarkerState::Missing;
  bool exists = false;
  bool empty = true; // no entry at all; a folder holding only the marker is not empty
};

// Examines the output folder `name` of the folder open as `parent`, whose
// path is `out`, without following links: a link gives OutputSymlink,
// another non-folder OutputNotDirectory. A marker that cannot be read or is
// not UTF-8 gives Io naming the marker file; a failed listing gives Io
// naming the folder. Where a folder was examined and `examined` is given,
// it is left open there: what was checked is what a later step acts on.
std::expected<OutputDirectoryState, errors::OutputError>
inspect_output_directory_at(int parent, const std::string &name, const std::filesystem::path &out,
                            files::Descriptor *examined = nullptr);

// The state of the folder open (for reading) as `folder`, whose path is
// `out`, read as the inspection reads it: its marker, and whether it is
// empty.
std::expected<OutputDirectoryState, errors::OutputError>
output_folder_state(int folder, const std::filesystem::path &out);

// The state of the marker of the folder open as `folder`, whose path is
// `out`, read as the inspection reads it.
std::expected<OutputMarkerState, errors::OutputError>
output_marker_state(int folder, const std::filesystem::path &out);

// Creates or truncates the marker in the root folder of `tree` (never
// through a link) and writes the 16 bytes.
std::expected<void, errors::OutputError> write_output_marker(detail::OutputTree &tree);

} // namespace zarvo::output
