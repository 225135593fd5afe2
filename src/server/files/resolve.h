// Finding a generated file below the output folder without ever following
// a symbolic link, inside the folder or out of it, and opening it. What is
// found is held by the descriptor of its folder as the look reached it, so
// that the file is opened from there: a folder on the way swapped for a link
// after the look is not followed. A rebuild swaps a new output folder in and
// removes the previous one, which can take a file from its look before its
// open, or a folder from under a look: the look also holds the output
// folder it walked from, so that a file gone with its output is told from a
// file that was never there by the identity of that folder, not guessed.
#pragma once

#include "src/files/descriptor.h"
#include "src/server/files/request_path.h"
#include "src/server/files/responses.h"

#include <filesystem>
#include <functional>
#include <system_error>
#include <variant>

namespace zarvo::server {

// A regular file, named `name` in the folder open as `folder`.
struct Found {
  std::filesystem::path path; // the output folder joined with the relative path, as reported
  files::Descriptor output;   // the output folder the look walked from
  files::Descriptor folder;   // reached without following a link, to reach the file only
  std::string name;
};
struct NotFound {
  files::Descriptor output; // the output folder the look walked from, where it reached one
};
using Resolution = std::variant<Found, NotFound, std::error_code>;

// One look at a path below the output folder: inspect_served_path, or in a
// test a look that changes the output folder around it.
using ServedPathLook =
    std::function<Resolution(const std::filesystem::path &, const RelativePath &)>;

// One look: every component must be a plain name and no component may be a
// symbolic link (looked at without following); the whole path must then be
// a regular file, as its own descriptor, opened only to look at it, tells.
// Missing entries and non-folders on the way are NotFound; any other
// failure is the error.
Resolution inspect_served_path(const std::filesystem::path &output_dir, const RelativePath &path);

// The same look from the output folder open as `output`, which the result
// holds; `output_dir` is its path, which begins the path reported.
Resolution inspect_served_path_at(files::Descriptor output, const std::filesystem::path &output_dir,
                                  const RelativePath &path);

// The most looks that resolve_served_file and open_served_path take at one
// path, every look counted, the one after a wait too. A look after the
// first is taken only where the output folder the one before walked from
// is no longer the one at `output_dir` (a rebuild swapped it out), or where
// the output folder is missing (a rebuild is between its two renames). A
// rebuild swaps once, after its batch of changes has been quiet for 150 ms
// and a whole build has run, while a look and its open are a few system
// calls; a second swap within one of them needs a request held off the
// processor for a whole rebuild, and a third one for two. So every request
// but such a one finds a file that both outputs hold, and such a one
// answers as if the file were gone (its error, or not found) rather than
// chase rebuilds without end. A request waits once at most: a wait comes
// between two looks, and three looks leave room for one.
inline constexpr int served_file_looks = 3;

// A look with `look`, and another where nothing was found in an output
// folder swapped out since, while looks are left. Where nothing was found
// and the output folder itself is missing or not a folder, one more look
// after 10 ms, while looks are left: publication that cannot exchange the
// two folders in one step renames them one after the other, and a request
// may fall in between.
Resolution resolve_served_file(const std::filesystem::path &output_dir, const RelativePath &path,
                               const ServedPathLook &look);

// The regular file at `path`, found as resolve_served_file finds it and
// opened as open_served_file opens it, from the folder the look reached.
// Where the open finds the file gone (ENOENT, ENOTDIR) and the output
// folder the look walked from has been swapped out, it was removed with
// that output: the path is looked up again in the output folder that
// replaced it, and that one answers, while looks are left. A file gone from
// the output folder that still stands is its open's error.
using ServedFile = std::variant<OpenFile, NotFound, std::error_code>;
ServedFile open_served_path(const std::filesystem::path &output_dir, const RelativePath &path,
                            const ServedPathLook &look);

} // namespace zarvo::server
