// Finding a generated file below the output folder without ever following
// a symbolic link, inside the folder or out of it. What is found is held by
// the descriptor of its folder as the look reached it, so that the file is
// opened from there: a folder on the way swapped for a link after the look
// is not followed.
#pragma once

#include "src/files/descriptor.h"
#include "src/server/files/request_path.h"

#include <filesystem>
#include <system_error>
#include <variant>

namespace zarvo::server {

// A regular file, named `name` in the folder open as `folder`.
struct Found {
  std::filesystem::path path; // the output folder joined with the relative path, as reported
  files::Descriptor folder;   // reached without following a link, to reach the file only
  std::string name;
};
struct NotFound {};
using Resolution = std::variant<Found, NotFound, std::error_code>;

// One look: every component must be a plain name and no component may be a
// symbolic link (looked at without following); the whole path must then be
// a regular file, as its own descriptor, opened only to look at it, tells.
// Missing entries and non-folders on the way are NotFound; any other
// failure is the error.
Resolution inspect_served_path(const std::filesystem::path &output_dir, const RelativePath &path);

// inspect_served_path, with one more look after 10 ms when nothing was found
// and the output folder itself is missing or not a folder: publication swaps
// the folder in, and a request may fall into that moment.
Resolution resolve_served_file(const std::filesystem::path &output_dir, const RelativePath &path);

} // namespace zarvo::server
