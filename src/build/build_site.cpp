#include "src/build/build_site.h"

#include "src/config/load.h"
#include "src/site/layout.h"
#include "src/site/path_display.h"

namespace zarvo::build {

std::expected<BuildOutcome, diagnostics::ErrorReport>
build_site(const std::filesystem::path &root, const BuildFlags &, const RendererState *) {
  const site::SiteLayout layout = site::resolve_site_layout(root);
  auto config = config::load_site_config(layout.config_file, layout.root);
  if (!config) {
    return std::unexpected(std::make_unique<config::ConfigError>(std::move(config.error())));
  }
  // The steps after the configuration do not exist yet; a build must not pretend
  // to have published anything, so it fails plainly.
  return std::unexpected(diagnostics::message_report(
      "cannot build " + site::display_path(layout.root) + ": site building is not available yet"));
}

} // namespace zarvo::build
