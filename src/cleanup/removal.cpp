#include "src/cleanup/removal.h"

#include "src/files/below_root.h"
#include "src/files/identity.h"
#include "src/files/path_components.h"
#include "src/files/system_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zarvo::cleanup {
namespace {

// How often a folder is listed again when entries appear in it while it is
// emptied: a build writing into it at the same time stops soon, one that
// never stops makes the removal fail.
constexpr int listing_passes = 64;

// Deeper folders than this are not entered: a tree that deep is not one of
// ours, and each level holds a descriptor and a buffer.
constexpr int deepest_level = 128;

constexpr int removed_folder_flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

int remove_folder_at(int parent, dev_t parent_device, const char *name, int level) noexcept;

bool is_dot_or_dot_dot(const char *name) noexcept {
  return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

// The device of the folder open as `fd`, or an error number.
int device_of(int fd, dev_t &device) noexcept {
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    return errno;
  }
  device = info.st_dev;
  return 0;
}

// Removes one entry of a listing; its kind may be stale by now.
int remove_entry_at(int parent, dev_t parent_device, const char *name, unsigned char type,
                    int level) noexcept {
  if (type != DT_DIR) {
    if (::unlinkat(parent, name, 0) == 0 || errno == ENOENT) {
      return 0;
    }
    if (errno != EISDIR && errno != EPERM) {
      return errno;
    }
  }
  return remove_folder_at(parent, parent_device, name, level);
}

// Removes every entry of the folder open as `folder`, on the device
// `device`. Removing entries while the folder is listed may make the
// listing pass over some, so it is listed from the start again until a
// listing finds nothing.
int empty_folder(int folder, dev_t device, int level) noexcept {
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
        if (const int error =
                remove_entry_at(folder, device, entry->d_name, entry->d_type, level + 1)) {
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

int remove_folder_at(int parent, dev_t parent_device, const char *name, int level) noexcept {
  for (int pass = 0; pass < listing_passes; ++pass) {
    const int folder = ::openat(parent, name, removed_folder_flags);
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
    int emptied = files::check_same_file_system(folder, parent_device);
    if (emptied == 0) {
      emptied = empty_folder(folder, parent_device, level);
    }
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

// Opens the parent folder of `path`, following links on the way there: the
// caller chose that place. The name is the path's last component.
int open_parent(const std::filesystem::path &path) {
  const std::filesystem::path parent = path.parent_path();
  return ::open(parent.empty() ? "." : parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

} // namespace

int remove_tree_at(int folder, const char *name) noexcept {
  // Another name would reach the folder itself, one above it, or one
  // further down by a way the removal never checked.
  if (!files::is_single_name(name)) {
    return EINVAL;
  }
  dev_t device = 0;
  if (const int error = device_of(folder, device)) {
    return error;
  }
  return remove_entry_at(folder, device, name, DT_UNKNOWN, 0);
}

int remove_file_at(int folder, const char *name) noexcept {
  if (::unlinkat(folder, name, 0) == 0 || errno == ENOENT) {
    return 0;
  }
  return errno;
}

int remove_held_folder(int parent, const char *name, int held) noexcept {
  dev_t parent_device = 0;
  if (const int error = device_of(parent, parent_device)) {
    return error;
  }
  if (!files::still_named(held, parent, name)) {
    return 0;
  }
  if (const int error = files::check_same_file_system(held, parent_device)) {
    return error;
  }
  // A build writing into the folder at the same time may add an entry
  // between the last listing and the removal, so it is emptied again.
  for (int pass = 0; pass < listing_passes; ++pass) {
    if (const int error = empty_folder(held, parent_device, 0)) {
      return error;
    }
    if (!files::still_named(held, parent, name)) {
      return 0;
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

std::error_code remove_file(const std::filesystem::path &path) {
  const files::Descriptor parent(open_parent(path));
  if (!parent.valid()) {
    return errno == ENOENT ? std::error_code() : files::last_error();
  }
  const int error = remove_file_at(parent.get(), path.filename().c_str());
  return error == 0 ? std::error_code() : std::error_code(error, std::generic_category());
}

} // namespace zarvo::cleanup
