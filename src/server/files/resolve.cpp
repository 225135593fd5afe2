#include "src/server/files/resolve.h"

#include "src/files/below_root.h"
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

} // namespace

Resolution inspect_served_path(const std::filesystem::path &output_dir, const RelativePath &path) {
  std::vector<std::string_view> names;
  for (const std::string &component : path) {
    if (!files::is_single_name(component)) {
      return NotFound{};
    }
    names.push_back(component);
  }
  if (names.empty()) {
    return NotFound{}; // the output folder itself
  }
  auto walked = files::walk_below(output_dir, names);
  if (!walked) {
    return walked.error().error;
  }
  if (walked->end != files::WalkBelow::End::whole) {
    return NotFound{};
  }
  // A link is opened as itself here, and so is no regular file.
  const files::Descriptor file(
      ::openat(walked->folder.get(), path.back().c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (!file.valid()) {
    return means_absent(errno) ? Resolution(NotFound{}) : Resolution(files::last_error());
  }
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) {
    return files::last_error();
  }
  if (!S_ISREG(status.st_mode)) {
    return NotFound{};
  }
  return Found{std::move(walked->step), std::move(walked->folder), path.back()};
}

Resolution resolve_served_file(const std::filesystem::path &output_dir, const RelativePath &path) {
  Resolution first = inspect_served_path(output_dir, path);
  if (!std::holds_alternative<NotFound>(first)) {
    return first;
  }
  struct stat status {};
  if (lstat(output_dir.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) {
      return NotFound{};
    }
  } else if (!means_absent(errno)) {
    return files::last_error();
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return inspect_served_path(output_dir, path);
}

} // namespace zarvo::server
