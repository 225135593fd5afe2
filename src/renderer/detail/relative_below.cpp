/*
 * Strips the root's components off the front of a path by text alone, without asking the file
 * system, so links are not followed.
 */
#include "src/renderer/detail/relative_below.h"

namespace zarvo::renderer::detail {

std::optional<std::filesystem::path> relative_below(const std::filesystem::path &path,
                                                    const std::filesystem::path &root) {
  const std::filesystem::path normal_path = path.lexically_normal();
  const std::filesystem::path normal_root = root.lexically_normal();
  auto p = normal_path.begin();
  for (auto r = normal_root.begin(); r != normal_root.end(); ++r) {
    if (r->empty() && std::next(r) == normal_root.end()) {
      break; // the empty last part of a root written with a trailing "/"
    }
    // Whole components must match, so /a/bc does not lie below /a/b.
    if (p == normal_path.end() || *p != *r) {
      return std::nullopt;
    }
    ++p;
  }
  std::filesystem::path relative;
  for (; p != normal_path.end(); ++p) {
    relative /= *p;
  }
  // Nothing is left when both are the same folder, even if `path` ends in "/".
  if (relative.empty()) {
    return std::nullopt;
  }
  return relative;
}

} // namespace zarvo::renderer::detail
