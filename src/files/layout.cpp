#include "src/files/layout.h"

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

} // namespace zarvo::files
