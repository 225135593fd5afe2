#include "src/server/files/resolve.h"

#include <cerrno>
#include <chrono>
#include <sys/stat.h>
#include <thread>

namespace zarvo::server {
namespace {

bool means_absent(int error) {
  return error == ENOENT || error == ENOTDIR;
}

std::error_code last_error() {
  return std::error_code(errno, std::system_category());
}

bool is_plain_component(const std::string &name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

} // namespace

Resolution inspect_served_path(const std::filesystem::path &output_dir, const RelativePath &path) {
  std::filesystem::path p = output_dir;
  struct stat status {};
  for (const std::string &component : path) {
    if (!is_plain_component(component)) {
      return NotFound{};
    }
    p /= component;
    if (lstat(p.c_str(), &status) != 0) {
      return means_absent(errno) ? Resolution(NotFound{}) : Resolution(last_error());
    }
    if (S_ISLNK(status.st_mode)) {
      return NotFound{};
    }
  }
  if (stat(p.c_str(), &status) != 0) {
    return means_absent(errno) ? Resolution(NotFound{}) : Resolution(last_error());
  }
  if (!S_ISREG(status.st_mode)) {
    return NotFound{};
  }
  return Found{std::move(p)};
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
    return last_error();
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return inspect_served_path(output_dir, path);
}

} // namespace zarvo::server
