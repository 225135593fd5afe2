// The identity of the site's own sources: relative paths that mean the same
// thing on every machine (page IDs, template names, asset IDs), and the
// lenient "/"-joined text of any path used in URLs and messages.
//
// Paths are byte strings split by the operating system's rules: "/" is the
// only separator, a backslash is an ordinary byte; empty and inner "."
// pieces vanish, a leading "." of a relative path and every ".." stay.
#pragma once

#include <compare>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zarvo::files {

// The hash of a path's spelling: what LogicalPath::spelling_hash() holds,
// and what tables that also find paths by their spelling alone must use.
inline std::size_t hash_spelling(std::string_view spelling) {
  return std::hash<std::string_view>{}(spelling);
}

// A validated relative path with its canonical spelling. Values compare and
// order by the bytes of their spelling alone (a proper prefix first), so a//b
// and a/b are the same key; there is no Unicode normalisation and no case
// folding.
class LogicalPath {
public:
  // Copies share one immutable record: sites hold many copies of each page
  // ID (collections, terms, listings, links), and a copy must cost neither
  // an allocation nor the path's memory again. A moved-from path still holds
  // its value.
  LogicalPath(const LogicalPath &) = default;
  LogicalPath(LogicalPath &&other) noexcept : data_(other.data_) {}
  LogicalPath &operator=(const LogicalPath &) = default;
  LogicalPath &operator=(LogicalPath &&other) noexcept {
    data_ = other.data_;
    return *this;
  }

  // The path exactly as given, redundant separators and inner "." included.
  const std::filesystem::path &path() const { return data_->path; }
  // The normal components joined with "/": never empty, no backslash, no
  // ".", ".." or empty segment, no leading or trailing "/".
  const std::string &spelling() const { return data_->spelling; }
  // hash_spelling(spelling()), computed once with the record: the tables
  // that find pages by ID hash every member of every listing.
  std::size_t spelling_hash() const { return data_->spelling_hash; }

  friend bool operator==(const LogicalPath &a, const LogicalPath &b) {
    return a.data_ == b.data_ || a.spelling() == b.spelling();
  }
  friend std::strong_ordering operator<=>(const LogicalPath &a, const LogicalPath &b) {
    return a.spelling().compare(b.spelling()) <=> 0;
  }

private:
  struct Data {
    std::filesystem::path path;
    std::string spelling;
    std::size_t spelling_hash;
  };

  friend std::optional<LogicalPath> make_logical_path(const std::filesystem::path &path);
  LogicalPath(std::filesystem::path path, std::string spelling) {
    const std::size_t hash = hash_spelling(spelling);
    data_ = std::make_shared<const Data>(Data{std::move(path), std::move(spelling), hash});
  }

  std::shared_ptr<const Data> data_;
};

// True when the path is non-empty, relative, made only of normal components
// (no leading ".", no ".."), each valid UTF-8 without a backslash.
bool is_portable_relative_path(const std::filesystem::path &path);

// The logical path of a file-system path, absent when it is not portable.
std::optional<LogicalPath> make_logical_path(const std::filesystem::path &path);

// The logical path of text the user wrote: absent when the text holds a
// backslash anywhere or is not portable.
std::optional<LogicalPath> parse_logical_path(std::string_view text);

// The names of the normal, valid UTF-8 components of the path text `path`
// joined with "/"; root, "." and ".." components and ill-formed names are
// dropped (a/../b gives a/b). Never fails; may be empty.
std::string portable_path_string(std::string_view path);

namespace detail {

// A logical path with a type of its own, so that page IDs and template names
// cannot be mixed up; built only from a path that the makers returned.
template <class Tag> class NamedPath {
public:
  explicit NamedPath(LogicalPath path) : path_(std::move(path)) {}

  const LogicalPath &logical_path() const { return path_; }
  const std::filesystem::path &path() const { return path_.path(); }
  const std::string &spelling() const { return path_.spelling(); }
  std::size_t spelling_hash() const { return path_.spelling_hash(); }

  friend bool operator==(const NamedPath &, const NamedPath &) = default;
  friend auto operator<=>(const NamedPath &, const NamedPath &) = default;

private:
  LogicalPath path_;
};

} // namespace detail

// A logical path that names a page: its file's path below the locale's
// content folder without the final extension.
class PageId : public detail::NamedPath<PageId> {
public:
  using NamedPath::NamedPath;
  // True for "index" and for spellings ending in "/index".
  bool is_index() const;
};

// A logical path that names a template below the templates folder (kit
// templates below kit/<name>/).
class TemplateName : public detail::NamedPath<TemplateName> {
public:
  using NamedPath::NamedPath;
};

// The debug text forms, which some user-facing messages embed:
//   LogicalPath { path: "a//b", spelling: "a/b" }
//   PageId(LogicalPath { path: "blog/post", spelling: "blog/post" })
//   TemplateName(LogicalPath { ... })
// with both values in quoted form (quoted.h). `multiline` gives the
// one-field-per-line variant, indented by four spaces per level.
std::string debug_form(const LogicalPath &path, bool multiline = false);
std::string debug_form(const PageId &id, bool multiline = false);
std::string debug_form(const TemplateName &name, bool multiline = false);

} // namespace zarvo::files
