// The last steps of a build, after the site model: the outcome values,
// rendering every document, and publication of the output folder. A full
// build writes each document into its staging folder as it is rendered; a
// quick build, which renders few and writes them in place, keeps them in
// memory until rendering has succeeded. Either way the output folder is
// not touched unless every step has succeeded.
#pragma once

#include "src/build/build_flags.h"
#include "src/build/build_outcome.h"
#include "src/cleanup/build_record.h"
#include "src/diagnostics/diagnostic.h"
#include "src/markdown/settings.h"
#include "src/output/copied_file_set.h"
#include "src/render_site/render_site.h"

#include <expected>

namespace zarvo::build {

struct PublishInputs {
  const site::SiteModel &model;
  const files::SiteLayout &layout;
  const config::SiteConfig &config;
  const BuildFlags &flags;
  const markdown::MarkdownRenderSettings &markdown;
  const structured::StructuredValue *kit_extra; // null without a kit
  // Copied verbatim, in this order.
  const output::CopiedFileSet &assets;
  const output::CopiedFileSet &deploy_files;
  const output::CopiedFileSet &licence_texts;
  const kit::SelectedKit *kit = nullptr; // its templates join the engine
  cleanup::BuildRecord &record;          // names what publication makes for a moment
};

// Renders the site and publishes it below the configured output folder;
// the outcome carries the base path and the output folder. The report is
// the first failure in the order of a build that renders everything before
// it publishes: a SiteError of rendering before any OutputError of
// publication, even one met while the documents were being written.
std::expected<BuildOutcome, diagnostics::ErrorReport>
render_and_publish(const PublishInputs &inputs);

} // namespace zarvo::build
