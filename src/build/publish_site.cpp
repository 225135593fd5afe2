#include "src/build/publish_site.h"

#include "src/output/publish.h"

namespace zarvo::build {

std::expected<BuildOutcome, diagnostics::ErrorReport>
render_and_publish(const PublishInputs &inputs) {
  const config::SiteConfig &config = inputs.config;
  BuildOutcome outcome{
      config.site.base_path, config.build.output_dir.below(inputs.layout.root), std::nullopt, {}};
  auto documents = site::render::render_site({inputs.model, inputs.layout, outcome.output_dir,
                                              config, inputs.flags.quick, inputs.markdown,
                                              inputs.kit_extra, inputs.kit});
  if (!documents) {
    return std::unexpected(std::make_unique<errors::SiteError>(std::move(documents.error())));
  }
  auto published = output::publish_output_directory(
      inputs.layout.root, config.build.output_dir, {inputs.flags.quick, inputs.flags.clean_output},
      std::move(*documents), {inputs.assets, inputs.deploy_files, inputs.licence_texts});
  if (!published) {
    return std::unexpected(std::make_unique<errors::OutputError>(std::move(published.error())));
  }
  return outcome;
}

} // namespace zarvo::build
