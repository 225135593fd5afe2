/*
 * Resolves a declared path as text, on a stack of components that starts as the page's folder
 * below the locale folder. The declared components then push and pop on that stack, and the result
 * is the locale folder with what remains appended. Since the locale folder itself is never on the
 * stack, no number of ".." can remove part of it.
 */
#include "src/site/page_content/resolve_path.h"

#include "src/files/path_components.h"
#include "src/files/relative_path.h"

#include <vector>

namespace zarvo::site::page_content {
namespace {

// The pieces of `text` between its separators, empty ones left out.
std::vector<std::string_view> pieces_of(std::string_view text) {
  std::vector<std::string_view> pieces;
  while (!text.empty()) {
    const std::size_t slash = text.find('/');
    const std::string_view piece = text.substr(0, slash);
    if (!piece.empty()) {
      pieces.push_back(piece);
    }
    // Without a further separator the rest is used up, which ends the loop.
    text.remove_prefix(slash == std::string_view::npos ? text.size() : slash + 1);
  }
  return pieces;
}

} // namespace

std::expected<std::filesystem::path, std::string>
resolve_content_file_path(const std::filesystem::path &locale_folder,
                          const std::filesystem::path &page_file, std::string_view declared) {
  // Worked on as text: every page declares its content, and paths would
  // build a component list at every step.
  const std::string_view folder = files::parent_text(page_file.native());
  // A bare page name such as post.page has no folder and counts as outside.
  const auto below =
      folder.empty() ? std::nullopt : files::relative_text_below(locale_folder, folder);
  if (!below) {
    return std::unexpected("page is outside content root");
  }
  std::vector<std::string_view> relative = pieces_of(*below);
  // Needed because pieces_of drops empty pieces: /etc/x would otherwise become etc/x below the
  // page's folder.
  if (declared.starts_with('/')) {
    return std::unexpected("content file " + std::string(declared) +
                           " must be relative to its page file");
  }
  for (const std::string_view component : pieces_of(declared)) {
    if (component == "..") {
      // An empty stack means the locale folder is reached. From blog/, ../../fr/x.md pops blog and
      // then fails at the second "..", although fr is a real sibling.
      if (relative.empty()) {
        return std::unexpected("content file " + std::string(declared) +
                               " escapes the content directory");
      }
      relative.pop_back();
    } else if (component != ".") {
      relative.push_back(component);
    }
  }
  std::string resolved = locale_folder.native();
  for (const std::string_view component : relative) {
    files::append_component(resolved, component);
  }
  return std::filesystem::path(std::move(resolved));
}

} // namespace zarvo::site::page_content
