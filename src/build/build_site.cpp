#include "src/build/build_site.h"

#include "src/build/publish_site.h"

#include "src/asset/catalog.h"
#include "src/asset/kit_inventory.h"
#include "src/cleanup/ended_builds.h"
#include "src/config/load.h"
#include "src/data/site_data.h"
#include "src/deploy/deploy_files.h"
#include "src/errors/site_error.h"
#include "src/files/layout.h"
#include "src/files/relative_path.h"
#include "src/kit/load.h"
#include "src/licensing/license_texts.h"
#include "src/licensing/resolve/resolve.h"
#include "src/markdown/highlighting/setup.h"
#include "src/renderer/runner/start.h"
#include "src/site/model/site_model.h"
#include "src/site/page/configured_renderers.h"

namespace zarvo::build {
namespace {

// The selected kit with the listing of its assets folder.
struct LoadedKit {
  kit::SelectedKit kit;
  asset::KitAssetInventory assets;
};

std::expected<std::optional<LoadedKit>, diagnostics::ErrorReport>
load_kit(const files::SiteLayout &layout, const config::SiteConfig &config) {
  if (!config.kit) {
    return std::nullopt;
  }
  auto kit = kit::load_selected_kit(layout.root, *config.kit, layout.root);
  if (!kit) {
    return std::unexpected(std::make_unique<kit::KitError>(std::move(kit.error())));
  }
  auto assets = asset::list_kit_assets(*kit);
  if (!assets) {
    return std::unexpected(std::make_unique<errors::AssetError>(std::move(assets.error())));
  }
  return LoadedKit{std::move(*kit), std::move(*assets)};
}

// The kit's licence texts first, so that the site's own text of the same
// name is the one published.
std::expected<licensing::LicenseTextSet, errors::LicensingError>
scan_license_texts(const files::SiteLayout &layout, const std::optional<LoadedKit> &kit) {
  licensing::LicenseTextSet texts;
  texts.directory = layout.licenses;
  if (kit) {
    if (auto scanned = licensing::check_license_directory(texts, kit->kit.paths.licenses);
        !scanned) {
      return std::unexpected(std::move(scanned.error()));
    }
  }
  if (auto scanned = licensing::check_license_directory(texts, layout.licenses); !scanned) {
    return std::unexpected(std::move(scanned.error()));
  }
  for (const auto &[output, source] : texts.files) {
    texts.output_paths.push_back(output);
  }
  return texts;
}

// The build record, the renderer cache folder and the workspace session:
// made and swept by the first build of a process, reused unchanged by its
// rebuilds.
std::expected<RendererState, diagnostics::ErrorReport>
renderer_state(const files::SiteLayout &layout, const config::SiteConfig &config,
               const RendererState *previous) {
  if (previous) {
    return *previous;
  }
  auto record = std::make_shared<cleanup::BuildRecord>(layout.root);
  auto started = renderer::start_renderers(layout.root, config.renderers, record);
  if (!started) {
    return std::unexpected(diagnostics::message_report(std::move(started.error())));
  }
  return RendererState{std::move(started->cache_folder), std::move(started->workspace_session),
                       std::move(record)};
}

// Where the builds of this site make what they make for a moment.
cleanup::BuildPlaces build_places(const files::SiteLayout &layout,
                                  const config::SiteConfig &config) {
  cleanup::BuildPlaces places{.site_root = layout.root,
                              .output_dir = {},
                              .cache_dir = renderer::renderer_cache_folder_names(),
                              .workspace_base = {}};
  for (const std::string_view name : config.build.output_dir.components()) {
    places.output_dir.emplace_back(name);
  }
  if (auto base = renderer::renderer_workspace_base()) {
    places.workspace_base = std::move(*base);
  }
  return places;
}

} // namespace

std::expected<BuildOutcome, diagnostics::ErrorReport> build_site(const std::filesystem::path &root,
                                                                 const BuildFlags &flags,
                                                                 const RendererState *previous) {
  const files::SiteLayout layout = files::resolve_site_layout(root);
  auto config = config::load_site_config(layout.config_file, layout.root);
  if (!config) {
    return std::unexpected(std::make_unique<config::ConfigError>(std::move(config.error())));
  }
  // As soon as the places where builds make things are known, and before
  // anything of this build is made, so that what killed builds left frees
  // its space first and a backup is back in place.
  const cleanup::BuildPlaces places = build_places(layout, *config);
  cleanup::remove_what_ended_builds_left(places);
  auto kit = load_kit(layout, *config);
  if (!kit) {
    return std::unexpected(std::move(kit.error()));
  }
  auto renderers = renderer_state(layout, *config, previous);
  if (!renderers) {
    return std::unexpected(std::move(renderers.error()));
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
  auto licence_texts = scan_license_texts(layout, *kit);
  if (!licence_texts) {
    return std::unexpected(
        std::make_unique<errors::LicensingError>(std::move(licence_texts.error())));
  }
  const site::ConfiguredPageRenderers page_renderers(
      config->renderers,
      renderer::RendererContext{.cache_folder = renderers->cache_dir,
                                .workspace_session = renderers->workspace_session,
                                .allow_external_renderers = flags.allow_external_renderers,
                                .refresh_renderers = flags.refresh_renderers},
      config->site.base_path);
  auto model = site::build_site_model({.layout = layout,
                                       .config = *config,
                                       .data = std::move(*data),
                                       .highlighting = highlighting,
                                       .deploy_files = *deploy_files,
                                       .licence_texts = *licence_texts,
                                       .drafts = flags.drafts,
                                       .allow_external_renderers = flags.allow_external_renderers,
                                       .kit = *kit ? &(*kit)->kit : nullptr,
                                       .kit_assets = *kit ? &(*kit)->assets : nullptr,
                                       .renderers = &page_renderers});
  if (!model) {
    return std::unexpected(std::make_unique<errors::SiteError>(std::move(model.error())));
  }
  const markdown::MarkdownRenderSettings markdown{markdown::features_of(config->markdown),
                                                  highlighting};
  const output::NoCopiedFiles no_assets;
  const output::CopiedFileSet &assets =
      model->assets ? static_cast<const output::CopiedFileSet &>(*model->assets) : no_assets;
  auto outcome = render_and_publish({.model = *model,
                                     .layout = layout,
                                     .config = *config,
                                     .flags = flags,
                                     .markdown = markdown,
                                     .kit_extra = *kit ? &(*kit)->kit.extra : nullptr,
                                     .assets = assets,
                                     .deploy_files = *deploy_files,
                                     .licence_texts = *licence_texts,
                                     .kit = *kit ? &(*kit)->kit : nullptr,
                                     .record = *renderers->record});
  if (!outcome) {
    return std::unexpected(std::move(outcome.error()));
  }
  // The previous output of a build killed in the middle of its swap is
  // kept until a complete output stands at the output folder, as it does
  // after a full build.
  cleanup::remove_what_ended_builds_left(places, !flags.quick);
  if (*kit) {
    const kit::KitPaths &paths = (*kit)->kit.paths;
    outcome->kit_paths = KitPaths{.root = paths.root,
                                  .manifest = paths.manifest,
                                  .templates = paths.templates,
                                  .assets = paths.assets,
                                  .locales = paths.locales,
                                  .licenses = paths.licenses,
                                  .site = paths.site};
  }
  outcome->renderer = std::move(*renderers);
  return outcome;
}

} // namespace zarvo::build
