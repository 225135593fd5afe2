#include "src/files/below_root.h"

#include "src/files/path_components.h"
#include "src/files/system_io.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstring>

#ifndef STATX_ATTR_MOUNT_ROOT
#define STATX_ATTR_MOUNT_ROOT 0x00002000
#endif

namespace zarvo::files {
namespace {

constexpr int reached_folder_flags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// A name of a walk as the system takes it, ended by a NUL byte, without an
// allocation for each step: no name of a folder entry is longer.
class StepName {
public:
  // EINVAL for what is no single name, ENAMETOOLONG for one no folder
  // holds; 0 when it is ready.
  int take(std::string_view name) {
    if (!is_single_name(name)) {
      return EINVAL;
    }
    if (name.size() > NAME_MAX) {
      return ENAMETOOLONG;
    }
    std::memcpy(text_, name.data(), name.size());
    text_[name.size()] = '\0';
    return 0;
  }
  const char *c_str() const { return text_; }

private:
  char text_[NAME_MAX + 1] = {};
};

enum class Met { folder, absent, link, other };

// What stands at `name` in the folder open as `folder`, not following a
// link, or the error of examining it.
std::expected<Met, std::error_code> what_is_at(int folder, const char *name) {
  struct stat status {};
  if (::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) {
      return Met::absent;
    }
    return std::unexpected(last_error());
  }
  if (S_ISLNK(status.st_mode)) {
    return Met::link;
  }
  return S_ISDIR(status.st_mode) ? Met::folder : Met::other;
}

// The error of reaching the folder open as `next` from the one open as
// `above` in a walk that keeps to one file system.
int crossing_error(int above, int next) {
  struct stat status {};
  if (::fstat(above, &status) != 0) {
    return errno;
  }
  return check_same_file_system(next, status.st_dev);
}

} // namespace

std::expected<Descriptor, std::error_code> open_folder_at(int folder, const char *name) {
  Descriptor fd(::openat(folder, name, reached_folder_flags));
  if (!fd.valid()) {
    return std::unexpected(last_error());
  }
  return fd;
}

int check_same_file_system(int fd, dev_t parent_device) noexcept {
  struct statx info {};
  if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_TYPE, &info) != 0) {
    return errno;
  }
  if ((info.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 &&
      (info.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0) {
    return EXDEV;
  }
  return makedev(info.stx_dev_major, info.stx_dev_minor) == parent_device ? 0 : EXDEV;
}

std::expected<FolderWalk, FolderWalkError>
walk_folders(int root, std::span<const std::string_view> names, bool one_file_system) {
  using End = FolderWalk::End;
  Descriptor reached;
  int at = root;
  // Where the walk ended, with the last folder it reached.
  const auto ended = [&](End end, std::size_t index) -> std::expected<FolderWalk, FolderWalkError> {
    if (!reached.valid()) {
      reached = Descriptor(::fcntl(root, F_DUPFD_CLOEXEC, 0));
      if (!reached.valid()) {
        return std::unexpected(FolderWalkError{index, last_error()});
      }
    }
    return FolderWalk{end, index, std::move(reached)};
  };
  StepName name;
  for (std::size_t index = 0; index < names.size(); ++index) {
    if (const int error = name.take(names[index])) {
      return std::unexpected(FolderWalkError{index, {error, std::generic_category()}});
    }
    auto next = open_folder_at(at, name.c_str());
    if (!next) {
      if (next.error() == std::errc::no_such_file_or_directory) {
        return ended(End::absent, index);
      }
      if (next.error() != std::errc::not_a_directory) {
        return std::unexpected(FolderWalkError{index, next.error()});
      }
      // A link, or anything else that is no folder: which, is told by
      // what stands there now.
      const auto met = what_is_at(at, name.c_str());
      if (!met) {
        return std::unexpected(FolderWalkError{index, met.error()});
      }
      return ended(*met == Met::link ? End::link : End::absent, index);
    }
    if (one_file_system) {
      if (const int error = crossing_error(at, next->get())) {
        if (error != EXDEV) {
          return std::unexpected(FolderWalkError{index, {error, std::generic_category()}});
        }
        return ended(End::other_file_system, index);
      }
    }
    reached = std::move(*next);
    at = reached.get();
  }
  return ended(End::whole, names.size());
}

namespace {

// walk_below from the folder open as `top`, or from where opening it failed
// with `opened`.
std::expected<WalkBelow, WalkBelowError> walk_below_top(int top, std::error_code opened,
                                                        const std::filesystem::path &root,
                                                        std::span<const std::string_view> names) {
  if (names.empty()) {
    return WalkBelow{WalkBelow::End::whole, root};
  }
  // The path up to the name at `at`, made only once the walk has ended.
  const auto step = [&](std::size_t at) {
    std::filesystem::path path = root;
    for (std::size_t index = 0; index <= at && index < names.size(); ++index) {
      path /= names[index];
    }
    return path;
  };
  const auto failed = [&](std::size_t at, std::error_code error) {
    // Nothing at a step, or a file in the way of one, is where the walk
    // ends: nothing can be below.
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory) {
      return std::expected<WalkBelow, WalkBelowError>(WalkBelow{WalkBelow::End::absent, step(at)});
    }
    return std::expected<WalkBelow, WalkBelowError>(
        std::unexpected(WalkBelowError{step(at), error}));
  };
  if (opened) {
    return failed(0, opened);
  }
  auto walked = walk_folders(top, names.first(names.size() - 1), false);
  if (!walked) {
    return failed(walked.error().at, walked.error().error);
  }
  switch (walked->end) {
  case FolderWalk::End::whole:
    break;
  case FolderWalk::End::link:
    return WalkBelow{WalkBelow::End::link, step(walked->at)};
  case FolderWalk::End::absent:
  case FolderWalk::End::other_file_system:
    return WalkBelow{WalkBelow::End::absent, step(walked->at)};
  }
  StepName last;
  if (const int error = last.take(names.back())) {
    return failed(names.size() - 1, {error, std::generic_category()});
  }
  const auto met = what_is_at(walked->folder.get(), last.c_str());
  if (!met) {
    return failed(names.size() - 1, met.error());
  }
  if (*met == Met::link || *met == Met::absent) {
    return WalkBelow{*met == Met::link ? WalkBelow::End::link : WalkBelow::End::absent,
                     step(names.size())};
  }
  return WalkBelow{WalkBelow::End::whole, step(names.size()), std::move(walked->folder)};
}

} // namespace

std::expected<WalkBelow, WalkBelowError> walk_below(const std::filesystem::path &root,
                                                    std::span<const std::string_view> names) {
  const Descriptor top(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  return walk_below_top(top.get(), top.valid() ? std::error_code() : last_error(), root, names);
}

std::expected<WalkBelow, WalkBelowError> walk_below_at(int root, const std::filesystem::path &shown,
                                                       std::span<const std::string_view> names) {
  return walk_below_top(root, {}, shown, names);
}

} // namespace zarvo::files
