// What a successful build hands back to its caller, and what a rebuild of
// the same process receives from the previous one.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace zarvo::renderer {
// The process's renderer workspace session: shared by every build of one
// process, created by the first.
class RendererWorkspaceSession;
} // namespace zarvo::renderer

namespace zarvo::build {

using renderer::RendererWorkspaceSession;

struct RendererState {
  std::filesystem::path cache_dir; // <root>/.zarvo/cache/renderers/v1
  std::shared_ptr<RendererWorkspaceSession> workspace_session;
};

// The selected kit's folders, which the source watcher reads.
struct KitPaths {
  std::filesystem::path root; // kits/<name> below the site root
  std::filesystem::path manifest;
  std::filesystem::path templates;
  std::filesystem::path assets;
  std::filesystem::path locales;
  std::filesystem::path licenses;
  std::filesystem::path site;
};

struct BuildOutcome {
  std::string base_path;
  std::filesystem::path output_dir;
  std::optional<KitPaths> kit_paths; // present exactly when a kit is selected
  RendererState renderer;
};

} // namespace zarvo::build
