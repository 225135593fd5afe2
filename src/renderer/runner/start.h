// The renderer start-up of a process's first build: the cache folder's
// path, the workspace session (with its folder at once when a profile uses
// the workspace protocol), and the sweep of the cache folder.
#pragma once

#include "src/config/renderer/profile.h"
#include "src/renderer/runner/workspace_session.h"

#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zarvo::renderer {

struct RendererStart {
  std::filesystem::path cache_folder; // <site root>/.zarvo/cache/renderers/v1
  std::shared_ptr<RendererWorkspaceSession> workspace_session;
};

// The cache folder's components below the site root.
std::vector<std::string> renderer_cache_folder_names();

// The cache folder below `site_root`.
std::filesystem::path renderer_cache_folder(const std::filesystem::path &site_root);

// Creates the session (its folder first, when some profile is a workspace
// profile, named in `record`, which the session keeps), then sweeps the
// cache folder. Fails with the text of the session folder's creation or of
// the sweep; the session's folder is removed again when the failure drops
// it.
std::expected<RendererStart, std::string>
start_renderers(const std::filesystem::path &site_root, const config::RendererConfig &config,
                std::shared_ptr<cleanup::BuildRecord> record);

} // namespace zarvo::renderer
