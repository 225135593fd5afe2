#include "src/cli/root_search.h"

#include "src/files/layout.h"

namespace zarvo::cli {
namespace {

bool is_site_root(const std::filesystem::path &candidate) {
  const files::SiteLayout layout = files::resolve_site_layout(candidate);
  std::error_code ignored;
  return std::filesystem::is_regular_file(layout.config_file, ignored) &&
         std::filesystem::is_directory(layout.content, ignored) &&
         std::filesystem::is_directory(layout.templates, ignored);
}

} // namespace

std::expected<std::filesystem::path, diagnostics::ErrorReport>
find_site_root(const std::filesystem::path &start) {
  std::filesystem::path candidate = start;
  while (true) {
    if (is_site_root(candidate)) {
      return candidate;
    }
    // The parent is the path without its last component; the file-system
    // root (or a bare name) has none.
    if (!candidate.has_relative_path() || candidate.parent_path() == candidate ||
        candidate.parent_path().empty()) {
      return std::unexpected(diagnostics::message_report(
          "could not find a site root containing zarvo.toml, content/, and templates/"));
    }
    candidate = candidate.parent_path();
  }
}

} // namespace zarvo::cli
