// What a build hands the renderer runs: where the cache lives, the
// process's workspace session, and the two switches of the command line.
#pragma once

#include <filesystem>
#include <memory>

namespace zarvo::renderer {

class RendererWorkspaceSession;

struct RendererContext {
  std::filesystem::path cache_folder; // <site root>/.zarvo/cache/renderers/v1; may not exist
  std::shared_ptr<RendererWorkspaceSession> workspace_session; // never null in a build
  bool allow_external_renderers = false;                       // read by the page preparation
  bool refresh_renderers = false;                              // skip cache reads; still write
};

} // namespace zarvo::renderer
