#include "src/build/build_site.h"

#include "src/config/load.h"
#include "src/data/site_data.h"
#include "src/deploy/deploy_files.h"
#include "src/errors/site_error.h"
#include "src/markdown/highlighting/setup.h"
#include "src/site/layout.h"
#include "src/site/mod/site_model.h"
#include "src/site/path_display.h"

namespace zarvo::build {

std::expected<BuildOutcome, diagnostics::ErrorReport>
build_site(const std::filesystem::path &root, const BuildFlags &flags, const RendererState *) {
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
  auto data = data::load_site_data(layout.data, config->i18n, layout.root);
  if (!data) {
    return std::unexpected(std::make_unique<data::DataError>(std::move(data.error())));
  }
  // Kept for the site model's claims and for publication.
  auto deploy_files = deploy::collect_deploy_files(layout.deploy);
  if (!deploy_files) {
    return std::unexpected(std::make_unique<deploy::DeployError>(std::move(deploy_files.error())));
  }
  // Licence texts are not read yet: no LICENSES/ file is published.
  const output::NoCopiedFiles licence_texts;
  auto model = site::build_site_model({layout, *config, std::move(*data), std::move(highlighting),
                                       *deploy_files, licence_texts, flags.drafts,
                                       flags.allow_external_renderers});
  if (!model) {
    return std::unexpected(std::make_unique<errors::SiteError>(std::move(model.error())));
  }
  // Rendering does not exist yet; a build must not pretend to have published
  // anything, so it fails plainly.
  return std::unexpected(diagnostics::message_report(
      "cannot build " + site::display_path(layout.root) + ": site building is not available yet"));
}

} // namespace zarvo::build
