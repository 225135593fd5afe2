/*
 * Splits and edits path text by looking for "/" bytes, without building std::filesystem paths.
 * ComponentCursor remembers its position between calls, and split_components drains one into a
 * list. Component names are views into the caller's text, which must outlive them.
 */
#include "src/files/path_components.h"

#include <algorithm>

namespace zarvo::files {

std::optional<PathComponent> ComponentCursor::next() {
  using Kind = PathComponent::Kind;
  const bool first_piece = !started_;
  if (first_piece) {
    started_ = true;
    if (path_.starts_with('/')) {
      // The root takes the place of the empty first piece.
      pos_ = 1;
      return PathComponent{Kind::Root, {}, 1};
    }
  }
  for (bool first = first_piece; !done_; first = false) {
    const std::size_t start = pos_;
    const std::size_t slash = path_.find('/', start);
    const std::size_t end = slash == std::string_view::npos ? path_.size() : slash;
    const std::string_view piece = path_.substr(start, end - start);
    // The piece with no "/" after it is the last. For "a//b/" the pieces are "a", "", "b" and "",
    // so the calls give "a" ending at 1, "b" ending at 4, then nothing.
    done_ = slash == std::string_view::npos;
    pos_ = done_ ? path_.size() : slash + 1;
    if (piece == ".") {
      // "./a" reports its "." but "a/./b" and "/./a" do not: after a root, the next call no longer
      // counts as first.
      if (first && start == 0) {
        return PathComponent{Kind::CurrentDir, {}, end};
      }
    } else if (piece == "..") {
      return PathComponent{Kind::ParentDir, {}, end};
    } else if (!piece.empty()) {
      return PathComponent{Kind::Normal, piece, end};
    }
  }
  return std::nullopt;
}

std::vector<PathComponent> split_components(std::string_view path) {
  std::vector<PathComponent> components;
  // One allocation: paths are split on every page lookup.
  components.reserve(static_cast<std::size_t>(std::ranges::count(path, '/')) + 1);
  ComponentCursor cursor(path);
  while (std::optional<PathComponent> component = cursor.next()) {
    components.push_back(*component);
  }
  return components;
}

void append_component(std::string &path, std::string_view name) {
  if (!path.empty() && !path.ends_with('/')) {
    path += '/';
  }
  path += name;
}

std::string_view parent_text(std::string_view path) {
  if (path.find_first_not_of('/') == std::string_view::npos) {
    return path;
  }
  // A trailing separator stands for an empty last component.
  std::size_t end = path.size();
  if (!path.ends_with('/')) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) {
      return {};
    }
    end = slash + 1;
  }
  // For "a//b" end is 3, and the search back from offset 2 stops at "a". For "//a" it finds
  // nothing but separators, so a single "/" is kept as the root.
  const std::size_t kept = path.find_last_not_of('/', end - 1);
  return path.substr(0, kept == std::string_view::npos ? 1 : kept + 1);
}

bool is_single_name(std::string_view name) noexcept {
  // The explicit length 2 keeps the NUL in the searched set; a bare literal would stop before it.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

} // namespace zarvo::files
