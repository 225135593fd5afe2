/*
 * Renders paths for display and expresses them relative to a root directory. The comparison works
 * on the paths as spelled, component by component, without asking the file system.
 */
#include "src/site/path_display.h"

#include "lib/utf8/utf8.h"
#include "src/site/detail/path_components.h"

namespace zarvo::site {
namespace {

// The components' end offsets are left out, since equal components may end at different places in
// the two paths.
bool same_component(const detail::PathComponent &a, const detail::PathComponent &b) {
  return a.kind == b.kind && a.name == b.name;
}

// Drops the separators and "." pieces that lead `rest`.
std::string_view trim_leading(std::string_view rest) {
  // Each turn removes one byte: `.//./a` shrinks to `a`. Names such as `..` or `.git` match
  // neither case and stay whole.
  while (!rest.empty()) {
    if (rest.front() == '/') {
      rest.remove_prefix(1);
    } else if (rest == "." || rest.starts_with("./")) {
      rest.remove_prefix(1);
    } else {
      break;
    }
  }
  return rest;
}

} // namespace

std::string display_path(const std::filesystem::path &path) {
  return utf8::to_lossy(path.native());
}

std::optional<std::filesystem::path> relative_path_below(const std::filesystem::path &root,
                                                         const std::filesystem::path &path) {
  const std::string &bytes = path.native();
  const auto root_parts = detail::split_components(root.native());
  const auto path_parts = detail::split_components(bytes);
  if (root_parts.size() > path_parts.size()) {
    return std::nullopt;
  }
  // Whole components are compared, so `/a/b` is not taken for a parent of `/a/bc`.
  for (std::size_t i = 0; i < root_parts.size(); ++i) {
    if (!same_component(root_parts[i], path_parts[i])) {
      return std::nullopt;
    }
  }
  // The cut is made in the original bytes, so the remainder keeps its spelling. A path equal to
  // the root gives an empty path, not nullopt.
  const std::size_t matched_end = root_parts.empty() ? 0 : path_parts[root_parts.size() - 1].end;
  return std::filesystem::path(trim_leading(std::string_view(bytes).substr(matched_end)));
}

std::filesystem::path path_relative_to_root(const std::filesystem::path &root,
                                            const std::filesystem::path &path) {
  return relative_path_below(root, path).value_or(path);
}

} // namespace zarvo::site
