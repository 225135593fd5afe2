// The output claims of the site model: every file a build will write, with
// who writes it, in the fixed order that decides which producer a
// collision names first.
#pragma once

#include "src/config/markdown_config.h"
#include "src/output/claim.h"
#include "src/output/copied_file_set.h"
#include "src/site/page/prepared_markdown.h"
#include "src/site/pagination/page_task.h"
#include "src/site/series/series_catalog.h"
#include "src/site/taxonomy/taxonomy_task.h"

#include <span>
#include <vector>

namespace zarvo::site {

// Everything that claims output, as far as the model has built it.
struct ClaimSources {
  std::span<const PageTask> page_tasks;
  std::span<const taxonomy::TaxonomyTask> taxonomy_tasks;
  std::span<const series::SeriesTask> series_tasks;
  const output::CopiedFileSet &assets;
  const output::CopiedFileSet &deploy_files;
  const output::CopiedFileSet &licence_texts;
  const config::HighlightingSettings *highlighting; // null without highlighting
  // The sitemaps', feeds' and search indexes' own claims, in that order.
  std::span<const output::OutputClaim> generated;
  std::span<const RendererResourceFile> renderer_resources;
};

// Page tasks ("page <id>", "pagination page <n> of listing <id>"), taxonomy
// tasks ("taxonomy <name>"), Series tasks ("Series index", "Series <id>"),
// copied assets, deployment files, licence texts, the highlighting
// stylesheet, the generated documents, renderer resources (one origin per request).
std::vector<output::OutputClaim> collect_output_claims(const ClaimSources &sources);

} // namespace zarvo::site
