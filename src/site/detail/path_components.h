// The splitting of a path's bytes into components, as the operating system
// sees them: "/" is the only separator and a backslash an ordinary byte.
#pragma once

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

} // namespace zarvo::site::detail
