/*
 * Checks relative paths, gives them one canonical spelling and prints them in debug form. Text
 * from the user goes through parse_logical_path to make_logical_path, which builds a value only
 * after the portability check has passed. portable_path_string supplies the spelling, but it also
 * serves paths that were not checked, so it drops what it cannot use instead of failing.
 */
#include "src/files/logical_path.h"

#include "lib/quoted_form/quoted_form.h"
#include "lib/utf8/utf8.h"
#include "src/files/path_components.h"

namespace zarvo::files {
namespace {

using files::PathComponent;

// Indents every line after the first by four spaces, for nesting a
// multi-line form inside another.
std::string indent_nested(const std::string &text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '\n') {
      out += "    ";
    }
  }
  return out;
}

std::string wrapped_form(std::string_view name, const LogicalPath &path, bool multiline) {
  const std::string inner = debug_form(path, multiline);
  if (!multiline) {
    return std::string(name) + "(" + inner + ")";
  }
  // The nested lines move in one level: the fields of the inner form end up eight spaces deep and
  // its closing brace four.
  return std::string(name) + "(\n    " + indent_nested(inner) + ",\n)";
}

} // namespace

bool is_portable_relative_path(const std::filesystem::path &path) {
  const std::string &bytes = path.native();
  // The loop refuses only on a component it sees, so an empty path has to be refused here.
  if (bytes.empty() || bytes.front() == '/') {
    return false;
  }
  for (const PathComponent &component : files::split_components(bytes)) {
    if (component.kind != PathComponent::Kind::Normal ||
        component.name.find('\\') != std::string_view::npos || !utf8::is_valid(component.name)) {
      return false;
    }
  }
  return true;
}

std::optional<LogicalPath> make_logical_path(const std::filesystem::path &path) {
  if (!is_portable_relative_path(path)) {
    return std::nullopt;
  }
  // After the check no component gets dropped, so the spelling names the same file as the path:
  // "a//b" keeps its path and is spelled "a/b".
  return LogicalPath(path, portable_path_string(path.native()));
}

std::optional<LogicalPath> parse_logical_path(std::string_view text) {
  if (text.find('\\') != std::string_view::npos) {
    return std::nullopt;
  }
  return make_logical_path(std::filesystem::path(text));
}

std::string portable_path_string(std::string_view path) {
  std::string out;
  for (const PathComponent &component : files::split_components(path)) {
    // A backslash in a name passes here, unlike in is_portable_relative_path. Since components are
    // skipped silently, different paths can give the same text.
    if (component.kind != PathComponent::Kind::Normal || !utf8::is_valid(component.name)) {
      continue;
    }
    if (!out.empty()) {
      out += '/';
    }
    out += component.name;
  }
  return out;
}

bool PageId::is_index() const {
  const std::string &s = spelling();
  // The slash matters: "blog/index" is an index, "myindex" is not.
  return s == "index" || s.ends_with("/index");
}

std::string debug_form(const LogicalPath &path, bool multiline) {
  const std::string quoted_bytes = quoted_form::path(path.path().native());
  const std::string quoted_spelling = quoted_form::text(path.spelling());
  if (multiline) {
    return "LogicalPath {\n    path: " + quoted_bytes + ",\n    spelling: " + quoted_spelling +
           ",\n}";
  }
  return "LogicalPath { path: " + quoted_bytes + ", spelling: " + quoted_spelling + " }";
}

std::string debug_form(const PageId &id, bool multiline) {
  return wrapped_form("PageId", id.logical_path(), multiline);
}

std::string debug_form(const TemplateName &name, bool multiline) {
  return wrapped_form("TemplateName", name.logical_path(), multiline);
}

} // namespace zarvo::files
