// The splitting of a path's bytes into components, as the operating system
// sees them: "/" is the only separator and a backslash an ordinary byte.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zarvo::files {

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

// Appends `name`, a relative name that is not empty, to the path text
// `path` as std::filesystem's `/=` would: a "/" first unless the text is
// empty or already ends with one. Joining the text and making one path of
// it at the end spares the component list every intermediate path builds.
void append_component(std::string &path, std::string_view name);

// The text of std::filesystem::path(path).parent_path(): `path` without its
// last component and the separators before it. A path with nothing after
// its root is its own parent, and one lone name has the empty parent.
std::string_view parent_text(std::string_view path);

// Whether `name` names an entry of a folder by itself: not empty, not "."
// or "..", and with no "/" or NUL byte, which would make it several
// components or cut it short. Allocates nothing.
bool is_single_name(std::string_view name) noexcept;

} // namespace zarvo::files
