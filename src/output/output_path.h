// Output paths: relative paths below the output folder that are safe on
// every common file system, the paths Zarvo keeps for itself, the key under
// which two paths name one file on a case-insensitive, normalising file
// system, and the order in which output paths are listed.
//
// A path text is read as components by the platform's rule: "/" separates,
// a leading "/" is a root, empty pieces vanish, a leading "." of a relative
// path is a current-directory component and every other "." vanishes, ".."
// is a parent component, and every other piece (a backslash is an ordinary
// byte) is a normal component.
#pragma once

#include <compare>
#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zarvo::output {

// A path text that passed validate_output_path, held exactly as it was
// given: "a/./b" and "a//b/" stay as written although they name the file
// "a/b". Every use that picks a file goes through components(), so the
// extra characters never change which file is meant. Equality and order
// are those of the components (see compare_paths).
class OutputPath {
public:
  // The text as the producer handed it over.
  const std::string &text() const { return text_; }
  // The normal components, in order; never empty.
  std::vector<std::string_view> components() const;
  // The components joined with "/": the form used in URLs and messages.
  std::string portable_text() const;
  // `root` joined with every component.
  std::filesystem::path below(const std::filesystem::path &root) const;

  friend bool operator==(const OutputPath &a, const OutputPath &b);
  friend std::strong_ordering operator<=>(const OutputPath &a, const OutputPath &b);

private:
  friend std::expected<OutputPath, std::string> validate_output_path(std::string text);
  explicit OutputPath(std::string text) : text_(std::move(text)) {}

  std::string text_;
};

// An output path made once and shared by every record that names it, so
// that a page's path is held in one place however many steps read it.
using SharedOutputPath = std::shared_ptr<const OutputPath>;

// `path` as the one shared path of the record that makes it.
inline SharedOutputPath share_output_path(OutputPath path) {
  return std::make_shared<const OutputPath>(std::move(path));
}

// The portable-name rule for one component: not empty, "." or ".."; no
// trailing space or "."; no control character (below U+0020, U+007F to
// U+009F) and none of : < > " / \ | ? *; and the part before the first ".",
// with ASCII letters upper-cased, is not a reserved device name (CON, PRN,
// AUX, NUL, COM or LPT followed by 1 to 9 or by a superscript 1, 2 or 3).
bool is_portable_path_component(std::string_view component);

// The only way to make an OutputPath: the text is not empty, does not begin
// with "/", and every component is a normal, valid UTF-8, portable name.
// Fails with the fixed text "output paths must be non-empty relative paths
// with portable filename components", which never names the path.
std::expected<OutputPath, std::string> validate_output_path(std::string text);

// The first component of the outputs that Zarvo keeps for itself: no
// producer may claim a path below it.
inline constexpr std::string_view reserved_component = "__zarvo";

// True for the marker file ".zarvo-output" (as the whole path) and for every
// path whose first component is exactly "__zarvo". Case-sensitive.
bool is_reserved_output_path(std::string_view path);

// The collision key: each normal, valid UTF-8 component in NFC, mapped to
// full Unicode lowercase character by character (no context: capital sigma
// always gives the ordinary small sigma), in NFC again, joined with "/".
// Other components are skipped; a path without any gives "".
std::string portable_path_key(std::string_view path);

// Path order: component by component, each by its bytes, a proper prefix
// first (so "a/b" sorts before "a-b"). Equal paths compare equal whatever
// their redundant separators and "." pieces.
std::strong_ordering compare_paths(std::string_view a, std::string_view b);

// The ordering of std::map and std::set keyed by output paths, held as
// they are or shared; never null when shared.
struct PathOrder {
  using is_transparent = void;
  bool operator()(const OutputPath &a, const OutputPath &b) const { return a < b; }
  bool operator()(const OutputPath &a, std::string_view b) const {
    return compare_paths(a.text(), b) < 0;
  }
  bool operator()(std::string_view a, const OutputPath &b) const {
    return compare_paths(a, b.text()) < 0;
  }
  bool operator()(const SharedOutputPath &a, const SharedOutputPath &b) const { return *a < *b; }
  bool operator()(const SharedOutputPath &a, std::string_view b) const { return (*this)(*a, b); }
  bool operator()(std::string_view a, const SharedOutputPath &b) const { return (*this)(a, *b); }
};

} // namespace zarvo::output
