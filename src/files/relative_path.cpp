#include "src/files/relative_path.h"

#include "src/files/path_components.h"

namespace zarvo::files {
namespace {

bool same_component(const files::PathComponent &a, const files::PathComponent &b) {
  return a.kind == b.kind && a.name == b.name;
}

// Drops the separators and "." pieces that lead `rest`.
std::string_view trim_leading(std::string_view rest) {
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

std::optional<std::filesystem::path> relative_path_below(const std::filesystem::path &root,
                                                         const std::filesystem::path &path) {
  const std::optional<std::string_view> rest = relative_text_below(root, path.native());
  if (!rest) {
    return std::nullopt;
  }
  return std::filesystem::path(*rest);
}

std::optional<std::string_view> relative_text_below(const std::filesystem::path &root,
                                                    std::string_view path) {
  // Every page's files pass through here, mostly below a root written as
  // their own text begins. Such a path has the root's components first, and
  // what the root's text holds past its last component is separators and
  // "." pieces, which the trimming drops as well: a byte comparison settles.
  const std::string_view root_text = root.native();
  if (path.starts_with(root_text) &&
      (path.size() == root_text.size() || path[root_text.size()] == '/')) {
    return trim_leading(path.substr(root_text.size()));
  }
  // Otherwise both paths are walked side by side, without listing their
  // components.
  files::ComponentCursor root_parts(root.native());
  files::ComponentCursor path_parts(path);
  std::size_t matched_end = 0;
  while (const std::optional<files::PathComponent> root_part = root_parts.next()) {
    const std::optional<files::PathComponent> path_part = path_parts.next();
    if (!path_part || !same_component(*root_part, *path_part)) {
      return std::nullopt;
    }
    matched_end = path_part->end;
  }
  return trim_leading(path.substr(matched_end));
}

std::filesystem::path path_relative_to_root(const std::filesystem::path &root,
                                            const std::filesystem::path &path) {
  return relative_path_below(root, path).value_or(path);
}

} // namespace zarvo::files
