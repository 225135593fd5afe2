// Sorted directory walks of the site's input folders (content, assets,
// data, templates, locales). A walk never follows a symbolic link: it lists
// the link as an entry of its own type and leaves refusing it to the caller,
// who names the failure in its own words.
#pragma once

#include "src/files/walk_error.h"

#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zarvo::files {

// An entry's own type, read without following a link.
enum class FileType { directory, regular, symlink, other };

// One entry of a directory listing.
struct DirectoryEntry {
  std::string name; // the file name's bytes
  FileType type;
};

// The entries of `directory` (not "." and ".."), sorted by the bytes of
// their names, a proper prefix first. A directory that is itself a link is
// listed through the link. Fails with the system error of opening or
// reading the directory, or of reading an entry's type.
std::expected<std::vector<DirectoryEntry>, std::error_code>
list_directory(const std::filesystem::path &directory);

// One object met by a walk. The path is kept as text: a walk of a large
// site holds tens of thousands of entries, and a std::filesystem::path
// would hold each one's components split out beside it.
struct WalkEntry {
  std::string path; // the walked root joined with the names below it
  FileType type;
  std::size_t depth; // 0 for the root, 1 for its direct entries, ...

  // The last component of the path, as std::filesystem's filename() gives
  // it: empty when the path ends with "/".
  std::string_view name() const;
};

// Every object below `root`, the root itself first: pre-order, depth first,
// siblings sorted as list_directory sorts them. Links are listed, never
// entered; a root that is itself a link keeps that type but is entered, so
// that the caller sees and refuses it. Each directory is read whole and
// closed before its subdirectories are walked, so one directory is open at
// a time. The first failure ends the walk with the path concerned.
std::expected<std::vector<WalkEntry>, files::WalkError>
walk_directory(const std::filesystem::path &root);

// The entry type of `path` itself, not following a link.
std::expected<FileType, std::error_code> file_type_no_follow(const std::filesystem::path &path);

} // namespace zarvo::files
