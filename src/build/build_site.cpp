#include "src/build/build_site.h"

#include "src/config/load.h"
#include "src/markdown/highlighting/setup.h"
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
  // Highlighting is set up afresh on every build; the set-up lives as long as the build.
  std::shared_ptr<const markdown::HighlightingSetup> highlighting;
  if (config->markdown.highlighting) {
    auto setup = markdown::set_up_highlighting(*config->markdown.highlighting);
    if (!setup) {
      return std::unexpected(
          std::make_unique<markdown::HighlightingConfigError>(std::move(setup.error())));
    }
    highlighting = std::move(*setup);
  }
  // The steps after the configuration do not exist yet; a build must not pretend
  // to have published anything, so it fails plainly.
  return std::unexpected(diagnostics::message_report(
      "cannot build " + site::display_path(layout.root) + ": site building is not available yet"));
}

} // namespace zarvo::build
