// Rendering the whole site in memory: every page, taxonomy and Series task
// through the build's template engine, then the documents the site model
// finished before (highlighting stylesheet, sitemaps, feeds, search
// indexes, renderer resources), in one fixed order. Writes no file; the
// first failure drops everything rendered so far.
#pragma once

#include "src/config/site_config.h"
#include "src/errors/site_error.h"
#include "src/markdown/settings.h"
#include "src/output/rendered_document.h"
#include "src/site/feed/resolve_feeds.h"
#include "src/site/layout.h"
#include "src/site/model/site_model.h"
#include "src/site/search/search_index.h"
#include "src/structured/structured_value.h"

#include <expected>
#include <filesystem>
#include <vector>

namespace zarvo::kit {
struct SelectedKit;
} // namespace zarvo::kit

namespace zarvo::site::render {

struct RenderSiteInputs {
  const SiteModel &model;
  const SiteLayout &layout;                // the templates folder and the site root
  const std::filesystem::path &output_dir; // read only for --quick
  const config::SiteConfig &config;
  bool quick = false;
  const markdown::MarkdownRenderSettings &markdown;
  const structured::StructuredValue *kit_extra = nullptr; // null without a kit
  const kit::SelectedKit *kit = nullptr; // its templates join the engine; null without one
};

// The documents in order: page tasks, taxonomy tasks, Series tasks (with
// --quick only those whose output is not strictly newer than their
// sources), the highlighting stylesheet, then unless --quick the sitemaps,
// the feeds and the search indexes, and last the renderer resources. With
// --quick the search indexes are those versioned ones whose links the
// rendered tasks took from search().
std::expected<std::vector<output::RenderedDocument>, errors::SiteError>
render_site(const RenderSiteInputs &inputs);

} // namespace zarvo::site::render
