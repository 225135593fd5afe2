// What a successful build hands back to its caller, and what a rebuild of
// the same process receives from the previous one.
#pragma once

#include "src/cleanup/build_record.h"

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

// What the first build of a process makes for every later one: the build
// record that names what the process's builds make for a moment (the
// workspace session's folder, which lives as long as the process, among
// them), the renderer cache folder and the workspace session.
struct RendererState {
  std::filesystem::path cache_dir; // <root>/.zarvo/cache/renderers/v1
  std::shared_ptr<RendererWorkspaceSession> workspace_session;
  // The session keeps it too, until its folder is gone.
  std::shared_ptr<cleanup::BuildRecord> record;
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
