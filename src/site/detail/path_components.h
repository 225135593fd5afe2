// The splitting of a path's bytes into components, as the operating system
// sees them: "/" is the only separator and a backslash an ordinary byte.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace zarvo::site::detail {

struct PathComponent {
  enum class Kind { Root, CurrentDir, ParentDir, Normal };
  Kind kind;
  std::string_view name; // the bytes of a normal component
  std::size_t end;       // the byte offset just past the component
};

// Empty pieces and inner "." pieces yield nothing; a leading "." of a
// relative path yields a current-directory component.
std::vector<PathComponent> split_components(std::string_view path);

// The same components one at a time, for walks that need no list: ordering
// paths this way allocates nothing.
class ComponentCursor {
public:
  explicit ComponentCursor(std::string_view path) : path_(path) {}

  // The next component, or nothing after the last.
  std::optional<PathComponent> next();

private:
  std::string_view path_;
  std::size_t pos_ = 0;
  bool started_ = false;
  bool done_ = false;
};

} // namespace zarvo::site::detail
