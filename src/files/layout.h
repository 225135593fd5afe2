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

// The one spelling of the site root that every later step uses: without
// "." components, doubled slashes or a trailing slash ("k1/", "./k1/",
// "k1//" and "k1/." are all "k1"; "" and "./" are "."). ".." stays where
// it is, since what it leads to depends on links on the way. Things a
// build names below the root are then recognised by their text.
std::filesystem::path settled_site_root(const std::filesystem::path &root);

} // namespace zarvo::files
