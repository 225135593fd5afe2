#include "src/build/publish_site.h"

#include "src/output/publish.h"

namespace zarvo::build {
namespace {

using Published = std::expected<void, diagnostics::ErrorReport>;

render_site::RenderSiteInputs render_inputs(const PublishInputs &inputs,
                                            const std::filesystem::path &output_dir) {
  return {.model = inputs.model,
          .layout = inputs.layout,
          .output_dir = output_dir,
          .config = inputs.config,
          .quick = inputs.flags.quick,
          .markdown = inputs.markdown,
          .kit_extra = inputs.kit_extra,
          .kit = inputs.kit};
}

output::CopiedSets copied_sets(const PublishInputs &inputs) {
  return {inputs.assets, inputs.deploy_files, inputs.licence_texts};
}

Published site_failure(errors::SiteError error) {
  return std::unexpected(std::make_unique<errors::SiteError>(std::move(error)));
}

Published output_failure(errors::OutputError error) {
  return std::unexpected(std::make_unique<errors::OutputError>(std::move(error)));
}

// A quick build renders few pages and writes them in place, where nothing
// can be taken back: they wait in memory until rendering has succeeded.
Published publish_quick(const PublishInputs &inputs, const std::filesystem::path &output_dir) {
  output::DocumentList documents;
  if (auto rendered = render_site::render_site(render_inputs(inputs, output_dir), documents);
      !rendered) {
    return site_failure(std::move(rendered.error()));
  }
  auto published =
      output::publish_in_place(inputs.layout.root, inputs.config.build.output_dir,
                               std::move(documents.documents), copied_sets(inputs), inputs.record);
  return published ? Published{} : output_failure(std::move(published.error()));
}

// A full build writes each document into the staging folder as it is
// rendered. A render failure drops the staging folder and is the report,
// even after a publication failure that the staging folder met on the way
// (which it keeps to itself until publish()).
Published publish_full(const PublishInputs &inputs, const std::filesystem::path &output_dir) {
  output::StagedOutput staged(inputs.layout.root, inputs.config.build.output_dir,
                              inputs.flags.clean_output, copied_sets(inputs), inputs.record);
  if (auto rendered = render_site::render_site(render_inputs(inputs, output_dir), staged);
      !rendered) {
    return site_failure(std::move(rendered.error()));
  }
  auto published = staged.publish();
  return published ? Published{} : output_failure(std::move(published.error()));
}

} // namespace

std::expected<BuildOutcome, diagnostics::ErrorReport>
render_and_publish(const PublishInputs &inputs) {
  const config::SiteConfig &config = inputs.config;
  BuildOutcome outcome{
      config.site.base_path, config.build.output_dir.below(inputs.layout.root), std::nullopt, {}};
  auto published = inputs.flags.quick ? publish_quick(inputs, outcome.output_dir)
                                      : publish_full(inputs, outcome.output_dir);
  if (!published) {
    return std::unexpected(std::move(published.error()));
  }
  return outcome;
}

} // namespace zarvo::build
