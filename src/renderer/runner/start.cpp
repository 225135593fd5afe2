/*
 * Sets up what later renderer runs share: the cache folder's path, a session object, which exists
 * even without workspace profiles, and a swept cache.
 */
#include "src/renderer/runner/start.h"

#include "src/renderer/cache/sweep.h"

#include <algorithm>

namespace zarvo::renderer {

std::vector<std::string> renderer_cache_folder_names() {
  // Outermost first, as renderer_cache_folder appends them in this order.
  return {".zarvo", "cache", "renderers", "v1"};
}

std::filesystem::path renderer_cache_folder(const std::filesystem::path &site_root) {
  std::filesystem::path folder = site_root;
  for (const std::string &name : renderer_cache_folder_names()) {
    folder /= name;
  }
  return folder;
}

std::expected<RendererStart, std::string>
start_renderers(const std::filesystem::path &site_root, const config::RendererConfig &config,
                std::shared_ptr<cleanup::BuildRecord> record) {
  std::optional<WorkspaceSessionState> state;
  const bool workspace = std::ranges::any_of(config.profiles, [](const auto &entry) {
    return entry.second.protocol == config::RendererProtocol::workspace;
  });
  if (workspace) {
    auto created = create_renderer_session_dir(record.get());
    if (!created) {
      return std::unexpected(std::move(created.error()));
    }
    state = std::move(*created);
  }
  // The record is moved only now, since creating the session folder above still needed its
  // pointer; it may be null.
  RendererStart start{renderer_cache_folder(site_root), std::make_shared<RendererWorkspaceSession>(
                                                            std::move(state), std::move(record))};
  // A site that has no cache folder yet passes the sweep, and the folder is not created by it.
  if (auto swept = sweep_renderer_cache(start.cache_folder); !swept) {
    return std::unexpected(std::move(swept.error()));
  }
  return start;
}

} // namespace zarvo::renderer
