// The file operations of publication. None writes through a symbolic link:
// the final component of every file written is opened without following
// one, and the quick build checks every step of its targets first.
#pragma once

#include "src/errors/output_error.h"
#include "src/output/detail/output_tree.h"
#include "src/output/output_path.h"

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace zarvo::output {

// For each component of `path` in turn below the root of `tree`, the last
// included, reached from the tree's root folder: nothing there ends the
// check successfully, a link gives OutputTargetSymlink with the path so
// far, another failure Io.
std::expected<void, errors::OutputError> check_output_target_links(const detail::OutputTree &tree,
                                                                   const OutputPath &path);

// Creates the missing folders above `path` in `tree` (Io naming the
// parent), then copies `source` there: a copy-on-write clone where the
// file system offers one, else a byte copy. The copy keeps the source's
// permission bits. In a tree that is not fresh the copy is written into a
// temporary beside its target and renamed over it, so that a read-only file
// there is replaced too. A failed copy gives Copy.
std::expected<void, errors::OutputError> copy_file_to_output(detail::OutputTree &tree,
                                                             const std::filesystem::path &source,
                                                             const OutputPath &path);

// Writes `bytes` as the file `path` in `tree`, making its missing folders
// first, and checking the links on the way when `check_links` is set. In a
// tree that is not fresh the document is written into a temporary beside
// its target and renamed over it, so that a write that fails or is cut
// short leaves the previous file whole and no temporary behind.
std::expected<void, errors::OutputError> write_output_document(detail::OutputTree &tree,
                                                               const OutputPath &path,
                                                               std::string_view bytes,
                                                               bool check_links);

// Removes the folder held open as `held`, which the folder open as `parent`
// names `name` (the staging folder, or the previous output once the swap
// has moved it aside), with everything below it: never through a link, never
// into another file system, and nothing that `name` no longer leads to.
// Gives the system's error of the first failure.
std::error_code remove_output_tree(int parent, const std::string &name, int held);

} // namespace zarvo::output
