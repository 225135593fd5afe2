#include "src/build/build_site.h"

#include "src/config/load.h"
#include "src/data/site_data.h"
#include "src/deploy/deploy_files.h"
#include "src/errors/site_error.h"
#include "src/localization/catalog_messages.h"
#include "src/localization/localization_catalog.h"
#include "src/markdown/highlighting/setup.h"
#include "src/site/layout.h"
#include "src/site/loader/discovery/content_root.h"
#include "src/site/loader/load_site_content.h"
#include "src/site/path_display.h"

namespace zarvo::build {
namespace {

// The messages of the site for every configured locale. Kits do not
// exist yet, so there are no kit messages.
std::expected<localization::LocalizationCatalog, errors::LocalizationError>
build_catalog(const site::SiteLayout &layout, const config::SiteConfig &config) {
  std::vector<config::Locale> locales;
  for (const auto &[locale, direction] : config.i18n.locales) {
    locales.push_back(locale);
  }
  return localization::build_localization_catalog(layout.locales, nullptr, locales,
                                                  config.i18n.default_locale, config.site.time_zone,
                                                  layout.root);
}

std::expected<site::PageCatalog, errors::SiteError>
load_content(const site::SiteLayout &layout, const config::SiteConfig &config,
             const BuildFlags &flags, const site::MessageCatalog &messages) {
  if (auto checked = site::check_content_root(layout.content); !checked) {
    return std::unexpected(std::move(checked.error()));
  }
  const config::SiteSettings &site = config.site;
  return site::load_site_content({layout.content, config.series ? &*config.series : nullptr,
                                  site.time_zone ? &*site.time_zone : nullptr, layout, config.i18n,
                                  config.collections, config.taxonomies, config.markdown,
                                  config.sitemap.has_value(), flags.drafts, &messages});
}

} // namespace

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
  // The localization catalogue and content loading belong to the site model
  // step; until that step exists they run here, where the site model will.
  auto catalog = build_catalog(layout, *config);
  if (!catalog) {
    return std::unexpected(std::make_unique<errors::SiteError>(std::move(catalog.error())));
  }
  const localization::CatalogMessages messages(*catalog);
  if (auto content = load_content(layout, *config, flags, messages); !content) {
    return std::unexpected(std::make_unique<errors::SiteError>(std::move(content.error())));
  }
  // The steps after the configuration do not exist yet; a build must not pretend
  // to have published anything, so it fails plainly.
  return std::unexpected(diagnostics::message_report(
      "cannot build " + site::display_path(layout.root) + ": site building is not available yet"));
}

} // namespace zarvo::build
