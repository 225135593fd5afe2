/*
 * Works on a site root purely as text, without touching the disk. One function rebuilds the root
 * from its components into a single spelling, and the other joins the fixed names to whatever root
 * it is given. The join settles nothing itself, so paths compare equal as text only when they
 * start from the same spelling.
 */
#include "src/files/layout.h"

#include "src/files/path_components.h"

#include <string>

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
  std::string settled;
  for (const PathComponent &component : split_components(root.native())) {
    switch (component.kind) {
    case PathComponent::Kind::Root:
      settled.assign(1, '/');
      break;
    case PathComponent::Kind::CurrentDir:
      break;
    case PathComponent::Kind::ParentDir:
      // Not folded with the name before it: "a/../b/" settles to "a/../b".
      append_component(settled, "..");
      break;
    case PathComponent::Kind::Normal:
      append_component(settled, component.name);
      break;
    }
  }
  // Both "" and "./" leave no text here and become ".".
  return settled.empty() ? "." : settled;
}

} // namespace zarvo::files
