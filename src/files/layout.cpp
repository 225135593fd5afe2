#include "src/files/layout.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace zarvo::files {

SiteLayout resolve_site_layout(const std::filesystem::path &root) {
  // operator/ gives exactly the joining rule: nothing added after an empty
  // root or a trailing separator.
  return {.root = root,
          .config_file = root / "zarvo.toml",
          .content = root / "content",
          .data = root / "data",
          .deploy = root / "deploy",
          .templates = root / "templates",
          .locales = root / "locales",
          .licenses = root / "LICENSES"};
}

std::filesystem::path settled_site_root(const std::filesystem::path &root) {
  const std::string &text = root.native();
  std::string settled;
  if (text.starts_with('/')) {
    settled = "/";
  }
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find('/', at), text.size());
    const std::string_view component(text.data() + at, end - at);
    if (!component.empty() && component != ".") {
      if (!settled.empty() && !settled.ends_with('/')) {
        settled += '/';
      }
      settled += component;
    }
    at = end + 1;
  }
  return settled.empty() ? "." : settled;
}

} // namespace zarvo::files
