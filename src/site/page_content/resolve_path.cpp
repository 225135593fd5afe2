#include "src/site/page_content/resolve_path.h"

#include "src/site/path_display.h"

#include <vector>

namespace zarvo::content {

std::expected<std::filesystem::path, std::string>
resolve_content_file_path(const std::filesystem::path &locale_folder,
                          const std::filesystem::path &page_file, std::string_view declared) {
  const auto below = page_file.has_parent_path()
                         ? site::relative_path_below(locale_folder, page_file.parent_path())
                         : std::nullopt;
  if (!below) {
    return std::unexpected("page is outside content root");
  }
  std::vector<std::filesystem::path> relative(below->begin(), below->end());
  std::erase(relative, std::filesystem::path());
  const std::string text(declared);
  for (const std::filesystem::path &component : std::filesystem::path(text)) {
    if (component.has_root_directory()) {
      return std::unexpected("content file " + text + " must be relative to its page file");
    }
    if (component == "..") {
      if (relative.empty()) {
        return std::unexpected("content file " + text + " escapes the content directory");
      }
      relative.pop_back();
    } else if (!component.empty() && component != ".") {
      relative.push_back(component);
    }
  }
  std::filesystem::path resolved = locale_folder;
  for (const std::filesystem::path &component : relative) {
    resolved /= component;
  }
  return resolved;
}

} // namespace zarvo::content
