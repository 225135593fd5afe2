#include "src/files/below_root.h"

#include "src/files/system_io.h"

#include <sys/stat.h>

#include <cerrno>

namespace zarvo::files {

std::expected<WalkBelow, WalkBelowError> walk_below(const std::filesystem::path &root,
                                                    std::span<const std::string_view> names) {
  std::filesystem::path step = root;
  for (const std::string_view name : names) {
    step /= name;
    struct stat status {};
    if (::lstat(step.c_str(), &status) != 0) {
      if (errno == ENOENT || errno == ENOTDIR) {
        return WalkBelow{WalkBelow::End::absent, std::move(step)};
      }
      return std::unexpected(WalkBelowError{std::move(step), last_error()});
    }
    if (S_ISLNK(status.st_mode)) {
      return WalkBelow{WalkBelow::End::link, std::move(step)};
    }
  }
  return WalkBelow{WalkBelow::End::whole, std::move(step)};
}

} // namespace zarvo::files
