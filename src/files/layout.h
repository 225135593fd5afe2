// The fixed paths of a site root, computed once at the start of every build
// (and by the development server, to know what to watch).
#pragma once

#include <filesystem>

namespace zarvo::files {

struct SiteLayout {
  std::filesystem::path root;
  std::filesystem::path config_file; // zarvo.toml
  std::filesystem::path content;
  std::filesystem::path data;
  std::filesystem::path deploy;
  std::filesystem::path templates;
  std::filesystem::path locales;
  std::filesystem::path licenses; // LICENSES
};

// Joins the fixed names to `root` ("/" between them unless the root is empty
// or already ends with "/"). Touches nothing on disk and cannot fail.
SiteLayout resolve_site_layout(const std::filesystem::path &root);

} // namespace zarvo::files
