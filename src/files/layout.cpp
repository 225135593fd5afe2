#include "src/files/layout.h"

namespace zarvo::site {

SiteLayout resolve_site_layout(const std::filesystem::path &root) {
  // operator/ gives exactly the joining rule: nothing added after an empty
  // root or a trailing separator.
  return {root,
          root / "zarvo.toml",
          root / "content",
          root / "data",
          root / "deploy",
          root / "templates",
          root / "locales",
          root / "LICENSES"};
}

} // namespace zarvo::site
