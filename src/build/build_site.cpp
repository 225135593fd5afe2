#include "src/build/build_site.h"

#include "src/site/layout.h"
#include "src/site/path_display.h"

namespace zarvo::build {

std::expected<BuildOutcome, diagnostics::ErrorReport>
build_site(const std::filesystem::path &root, const BuildFlags &, const RendererState *) {
  const site::SiteLayout layout = site::resolve_site_layout(root);
  // The steps after the layout do not exist yet; a build must not pretend
  // to have published anything, so it fails plainly.
  return std::unexpected(diagnostics::message_report(
      "cannot build " + site::display_path(layout.root) + ": site building is not available yet"));
}

} // namespace zarvo::build
