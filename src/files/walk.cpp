/*
 * Lists folders and walks trees with the POSIX directory calls, handing each system failure back
 * as a value. walk_directory finds the root's type and then lets walk_entries_below recurse, which
 * takes each folder's sorted listing from list_directory and appends to one vector shared by the
 * whole recursion. Types come from the directory stream where it knows them and from lstat
 * otherwise; neither follows a link, so a link is reported as a link either way.
 */
#include "src/files/walk.h"

#include "src/files/path_components.h"
#include "src/files/system_io.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

namespace zarvo::files {
namespace {

FileType type_of_mode(mode_t mode) {
  if (S_ISDIR(mode)) {
    return FileType::directory;
  }
  if (S_ISREG(mode)) {
    return FileType::regular;
  }
  if (S_ISLNK(mode)) {
    return FileType::symlink;
  }
  return FileType::other;
}

// The type the directory stream reports, or nothing when it does not know.
std::optional<FileType> type_of_dirent(unsigned char type) {
  switch (type) {
  case DT_DIR:
    return FileType::directory;
  case DT_REG:
    return FileType::regular;
  case DT_LNK:
    return FileType::symlink;
  case DT_UNKNOWN:
    return std::nullopt;
  default:
    return FileType::other;
  }
}

bool is_dot_or_dot_dot(const char *name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Reads every entry of an open stream; closes nothing.
std::expected<void, std::error_code> read_entries(DIR *stream, const std::filesystem::path &dir,
                                                  std::vector<DirectoryEntry> &out) {
  while (true) {
    // readdir returns null both at the end of the stream and on failure, and leaves errno alone at
    // the end. Without this reset, an older error would make a complete listing look failed.
    errno = 0;
    const dirent *entry = ::readdir(stream);
    if (entry == nullptr) {
      if (errno != 0) {
        return std::unexpected(last_error());
      }
      return {};
    }
    if (is_dot_or_dot_dot(entry->d_name)) {
      continue;
    }
    std::optional<FileType> type = type_of_dirent(entry->d_type);
    // Some file systems report DT_UNKNOWN, so the entry is then looked up by its path; if that
    // fails, the whole listing fails rather than leaving the entry out.
    if (!type) {
      auto looked_up = file_type_no_follow(dir / entry->d_name);
      if (!looked_up) {
        return std::unexpected(looked_up.error());
      }
      type = *looked_up;
    }
    out.push_back({entry->d_name, *type});
  }
}

// Appends the entries below `dir` (at `depth` - 1) in walk order.
std::expected<void, files::WalkError> walk_entries_below(const std::filesystem::path &dir,
                                                         std::size_t depth,
                                                         std::vector<WalkEntry> &out) {
  auto listing = list_directory(dir);
  if (!listing) {
    return std::unexpected(files::WalkError::io(dir, listing.error()));
  }
  for (DirectoryEntry &entry : *listing) {
    std::string joined = dir.native();
    files::append_component(joined, entry.name);
    out.push_back({std::move(joined), entry.type, depth});
    // A link has the type symlink here even when it leads to a directory, so a link back to a
    // parent folder cannot make the recursion endless.
    if (entry.type == FileType::directory) {
      // Copied: the recursion may grow `out` and move the stored path.
      const std::filesystem::path child = out.back().path;
      if (auto walked = walk_entries_below(child, depth + 1, out); !walked) {
        return walked;
      }
    }
  }
  return {};
}

} // namespace

std::string_view WalkEntry::name() const {
  // For "a/b" the last slash is at 1 and the name is "b"; a path without a slash is its own name.
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string_view(path)
                                    : std::string_view(path).substr(slash + 1);
}

std::expected<FileType, std::error_code> file_type_no_follow(const std::filesystem::path &path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) {
    return std::unexpected(last_error());
  }
  return type_of_mode(status.st_mode);
}

std::expected<std::vector<DirectoryEntry>, std::error_code>
list_directory(const std::filesystem::path &directory) {
  DIR *stream = ::opendir(directory.c_str());
  if (stream == nullptr) {
    return std::unexpected(last_error());
  }
  std::vector<DirectoryEntry> entries;
  // The result is held rather than returned at once so that the stream is closed on failure too.
  // The error code was already taken from errno inside, before closedir could change it.
  auto read = read_entries(stream, directory, entries);
  ::closedir(stream);
  if (!read) {
    return std::unexpected(read.error());
  }
  // std::string compares its bytes as unsigned chars, a prefix first.
  std::sort(entries.begin(), entries.end(),
            [](const DirectoryEntry &a, const DirectoryEntry &b) { return a.name < b.name; });
  return entries;
}

std::expected<std::vector<WalkEntry>, files::WalkError>
walk_directory(const std::filesystem::path &root) {
  auto root_type = file_type_no_follow(root);
  if (!root_type) {
    return std::unexpected(files::WalkError::io(root, root_type.error()));
  }
  std::vector<WalkEntry> entries{{root.native(), *root_type, 0}};
  std::error_code ignored;
  // is_directory follows the link, unlike the lookup above. Its error is dropped: a root link that
  // dangles or leads to a file gives a walk of just the root entry.
  if (*root_type == FileType::directory ||
      (*root_type == FileType::symlink && std::filesystem::is_directory(root, ignored))) {
    if (auto walked = walk_entries_below(root, 1, entries); !walked) {
      return std::unexpected(std::move(walked.error()));
    }
  }
  return entries;
}

} // namespace zarvo::files
