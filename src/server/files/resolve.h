// Finding a generated file below the output folder without ever following
// a symbolic link, inside the folder or out of it.
#pragma once

#include "src/server/files/request_path.h"

#include <filesystem>
#include <system_error>
#include <variant>

namespace zarvo::server {

struct Found {
  std::filesystem::path path; // a regular file: the output folder joined with the relative path
};
struct NotFound {};
using Resolution = std::variant<Found, NotFound, std::error_code>;

// One look: every component must be a plain name and no component may be a
// symbolic link (looked at without following); the whole path must then be
// a regular file. Missing entries and non-folders on the way are NotFound;
// any other failure is the error.
Resolution inspect_served_path(const std::filesystem::path &output_dir, const RelativePath &path);

// inspect_served_path, with one more look after 10 ms when nothing was found
// and the output folder itself is missing or not a folder: publication swaps
// the folder in, and a request may fall into that moment.
Resolution resolve_served_file(const std::filesystem::path &output_dir, const RelativePath &path);

} // namespace zarvo::server
