#include "src/files/remove_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zarvo::files {
namespace {

// How often a folder is listed again when entries appear in it while it is
// emptied: a build writing into it at the same time stops soon, one that
// never stops makes the removal fail.
constexpr int listing_passes = 64;

// Deeper folders than this are not entered: a tree that deep is not one of
// ours, and each level holds a descriptor and a buffer.
constexpr int deepest_level = 128;

int remove_folder_at(int parent, const char *name, int level) noexcept;

bool is_dot_or_dot_dot(const char *name) noexcept {
  return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

// Removes one entry of a listing; its kind may be stale by now.
int remove_entry_at(int parent, const char *name, unsigned char type, int level) noexcept {
  if (type != DT_DIR) {
    if (::unlinkat(parent, name, 0) == 0 || errno == ENOENT) {
      return 0;
    }
    if (errno != EISDIR && errno != EPERM) {
      return errno;
    }
  }
  return remove_folder_at(parent, name, level);
}

// Removes every entry of the folder open as `folder`. Removing entries
// while the folder is listed may make the listing pass over some, so it is
// listed from the start again until a listing finds nothing.
int empty_folder(int folder, int level) noexcept {
  if (level > deepest_level) {
    return ELOOP;
  }
  alignas(struct dirent64) char buffer[2048];
  for (int pass = 0; pass < listing_passes; ++pass) {
    if (::lseek(folder, 0, SEEK_SET) < 0) {
      return errno;
    }
    bool met = false;
    for (;;) {
      const ssize_t got = ::getdents64(folder, buffer, sizeof buffer);
      if (got < 0) {
        return errno;
      }
      if (got == 0) {
        break;
      }
      for (ssize_t at = 0; at < got;) {
        const auto *entry = reinterpret_cast<const struct dirent64 *>(buffer + at);
        at += entry->d_reclen;
        if (is_dot_or_dot_dot(entry->d_name)) {
          continue;
        }
        met = true;
        if (const int error = remove_entry_at(folder, entry->d_name, entry->d_type, level + 1)) {
          return error;
        }
      }
    }
    if (!met) {
      return 0;
    }
  }
  return ENOTEMPTY;
}

int remove_folder_at(int parent, const char *name, int level) noexcept {
  for (int pass = 0; pass < listing_passes; ++pass) {
    const int folder = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) {
      if (errno == ENOENT) {
        return 0;
      }
      if (errno != ENOTDIR && errno != ELOOP) {
        return errno;
      }
      // Not a folder (any more): a file or a link, removed by itself.
      return ::unlinkat(parent, name, 0) == 0 || errno == ENOENT ? 0 : errno;
    }
    const int emptied = empty_folder(folder, level);
    ::close(folder);
    if (emptied != 0) {
      return emptied;
    }
    if (::unlinkat(parent, name, AT_REMOVEDIR) == 0 || errno == ENOENT) {
      return 0;
    }
    if (errno != ENOTEMPTY && errno != EEXIST) {
      return errno;
    }
  }
  return ENOTEMPTY;
}

} // namespace

int remove_tree_at(int parent, const char *name) noexcept {
  return remove_entry_at(parent, name, DT_UNKNOWN, 0);
}

std::error_code remove_tree(const std::filesystem::path &path) {
  if (const int error = remove_tree_at(AT_FDCWD, path.c_str())) {
    return {error, std::system_category()};
  }
  return {};
}

} // namespace zarvo::files
