// The last steps of a build, after the site model: the outcome values,
// rendering every document in memory, and publication of the output
// folder. Nothing is written unless rendering succeeded.
#pragma once

#include "src/build/build_flags.h"
#include "src/build/build_outcome.h"
#include "src/diagnostics/diagnostic.h"
#include "src/markdown/settings.h"
#include "src/output/copied_file_set.h"
#include "src/site/render/render_site.h"

#include <expected>

namespace zarvo::build {

struct PublishInputs {
  const site::SiteModel &model;
  const site::SiteLayout &layout;
  const config::SiteConfig &config;
  const BuildFlags &flags;
  const markdown::MarkdownRenderSettings &markdown;
  const structured::StructuredValue *kit_extra; // null without a kit
  // Copied verbatim, in this order.
  const output::CopiedFileSet &assets;
  const output::CopiedFileSet &deploy_files;
  const output::CopiedFileSet &licence_texts;
  const kit::SelectedKit *kit = nullptr; // its templates join the engine
};

// Renders the site and publishes it below the configured output folder;
// the outcome carries the base path and the output folder. The first
// failure (a SiteError of rendering, an OutputError of publication) is
// the report.
std::expected<BuildOutcome, diagnostics::ErrorReport>
render_and_publish(const PublishInputs &inputs);

} // namespace zarvo::build
