/*
 * Cuts a path into components in one pass, each with the offset where it ends. Names are views
 * into the caller's path, which must outlive the result.
 */
#include "src/site/detail/path_components.h"

#include <algorithm>

namespace zarvo::site::detail {

std::vector<PathComponent> split_components(std::string_view path) {
  using Kind = PathComponent::Kind;
  std::vector<PathComponent> components;
  // One allocation: paths are split on every page lookup.
  components.reserve(static_cast<std::size_t>(std::ranges::count(path, '/')) + 1);
  std::size_t pos = 0;
  if (path.starts_with('/')) {
    components.push_back({Kind::Root, {}, 1});
  }
  bool first_piece = true;
  // "/a//b" gives Root ending at 1, `a` at 2 and `b` at 5. After a final slash `pos` equals the
  // size, and the last piece is empty and dropped.
  while (pos <= path.size()) {
    const std::size_t slash = path.find('/', pos);
    const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
    const std::string_view piece = path.substr(pos, end - pos);
    if (piece == ".") {
      if (first_piece && pos == 0) {
        components.push_back({Kind::CurrentDir, {}, end});
      }
    } else if (piece == "..") {
      // Kept as it is; nothing here cancels it against the name before it.
      components.push_back({Kind::ParentDir, {}, end});
    } else if (!piece.empty()) {
      components.push_back({Kind::Normal, piece, end});
    }
    first_piece = false;
    if (slash == std::string_view::npos) {
      break;
    }
    pos = slash + 1;
  }
  return components;
}

} // namespace zarvo::site::detail
