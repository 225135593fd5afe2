#include "src/server/files/resolve.h"

#include "src/files/below_root.h"
#include "src/files/identity.h"
#include "src/files/path_components.h"
#include "src/files/system_io.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace zarvo::server {
namespace {

bool means_absent(int error) {
  return error == ENOENT || error == ENOTDIR;
}

// Whether the output folder open as `output`, which a look walked from, is
// no longer the one at `output_dir`. Held open, its identity cannot pass to
// another folder meanwhile. Where nothing stands at `output_dir`, it was
// swapped out too, and the next look says what is there; where either
// cannot be examined, nothing tells a swap, and none is assumed.
bool swapped_out(const files::Descriptor &output, const std::filesystem::path &output_dir) {
  struct stat held {};
  if (!output.valid() || ::fstat(output.get(), &held) != 0) {
    return false;
  }
  struct stat named {};
  if (::stat(output_dir.c_str(), &named) != 0) {
    return means_absent(errno);
  }
  return !files::same_file(held, named);
}

// resolve_served_file, counting in `looks` the looks taken at the path,
// with those of the caller before it.
Resolution counted_resolution(const std::filesystem::path &output_dir, const RelativePath &path,
                              const ServedPathLook &look, int &looks) {
  Resolution found = look(output_dir, path);
  ++looks;
  while (looks < served_file_looks) {
    const auto *none = std::get_if<NotFound>(&found);
    if (none == nullptr || !swapped_out(none->output, output_dir)) {
      break;
    }
    found = look(output_dir, path);
    ++looks;
  }
  if (!std::holds_alternative<NotFound>(found) || looks >= served_file_looks) {
    return found;
  }
  struct stat status {};
  if (lstat(output_dir.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) {
      return found;
    }
  } else if (!means_absent(errno)) {
    return files::last_error();
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ++looks;
  return look(output_dir, path);
}

} // namespace

Resolution inspect_served_path(const std::filesystem::path &output_dir, const RelativePath &path) {
  files::Descriptor output(::open(output_dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!output.valid()) {
    return means_absent(errno) ? Resolution(NotFound{}) : Resolution(files::last_error());
  }
  return inspect_served_path_at(std::move(output), output_dir, path);
}

Resolution inspect_served_path_at(files::Descriptor output, const std::filesystem::path &output_dir,
                                  const RelativePath &path) {
  std::vector<std::string_view> names;
  for (const std::string &component : path) {
    if (!files::is_single_name(component)) {
      return NotFound{std::move(output)};
    }
    names.push_back(component);
  }
  if (names.empty()) {
    return NotFound{std::move(output)}; // the output folder itself
  }
  auto walked = files::walk_below_at(output.get(), output_dir, names);
  if (!walked) {
    return walked.error().error;
  }
  if (walked->end != files::WalkBelow::End::whole) {
    return NotFound{std::move(output)};
  }
  // A link is opened as itself here, and so is no regular file.
  const files::Descriptor file(
      ::openat(walked->folder.get(), path.back().c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (!file.valid()) {
    return means_absent(errno) ? Resolution(NotFound{std::move(output)})
                               : Resolution(files::last_error());
  }
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) {
    return files::last_error();
  }
  if (!S_ISREG(status.st_mode)) {
    return NotFound{std::move(output)};
  }
  return Found{std::move(walked->step), std::move(output), std::move(walked->folder), path.back()};
}

Resolution resolve_served_file(const std::filesystem::path &output_dir, const RelativePath &path,
                               const ServedPathLook &look) {
  int looks = 0;
  return counted_resolution(output_dir, path, look, looks);
}

ServedFile open_served_path(const std::filesystem::path &output_dir, const RelativePath &path,
                            const ServedPathLook &look) {
  for (int looks = 0;;) {
    Resolution found = counted_resolution(output_dir, path, look, looks);
    if (auto *error = std::get_if<std::error_code>(&found)) {
      return *error;
    }
    if (auto *none = std::get_if<NotFound>(&found)) {
      return std::move(*none);
    }
    Found &file = std::get<Found>(found);
    auto opened = open_served_file(file.folder.get(), file.name.c_str());
    if (opened) {
      return std::move(*opened);
    }
    const bool gone = opened.error() == std::errc::no_such_file_or_directory ||
                      opened.error() == std::errc::not_a_directory;
    if (!gone || looks >= served_file_looks || !swapped_out(file.output, output_dir)) {
      return opened.error();
    }
  }
}

} // namespace zarvo::server
