// Rendering the whole site: every page, taxonomy and Series task through
// the build's template engine, then the documents the site model finished
// before (highlighting stylesheet, sitemaps, feeds, search indexes,
// renderer resources), in one fixed order. Each document goes to the sink
// that the build driver gives as soon as it is made, and is not kept here:
// a full build's sink writes it into the staging folder, a quick build's
// keeps the list. Rendering itself writes no file, and stops at its first
// failure; what the sink took by then is the driver's to drop.
#pragma once

#include "src/config/site_config.h"
#include "src/errors/site_error.h"
#include "src/files/layout.h"
#include "src/markdown/settings.h"
#include "src/output/document_sink.h"
#include "src/site/feed/resolve_feeds.h"
#include "src/site/model/site_model.h"
#include "src/site/search/search_index.h"
#include "src/structured/structured_value.h"

#include <expected>
#include <filesystem>

namespace zarvo::kit {
struct SelectedKit;
} // namespace zarvo::kit

namespace zarvo::render_site {

struct RenderSiteInputs {
  const site::SiteModel &model;
  const files::SiteLayout &layout;         // the templates folder and the site root
  const std::filesystem::path &output_dir; // read only for --quick
  const config::SiteConfig &config;
  bool quick = false;
  const markdown::MarkdownRenderSettings &markdown;
  const structured::StructuredValue *kit_extra = nullptr; // null without a kit
  const kit::SelectedKit *kit = nullptr; // its templates join the engine; null without one
};

// Gives `sink` the documents in order: page tasks, taxonomy tasks, Series tasks (with
// --quick only those whose output is not strictly newer than their
// sources), the highlighting stylesheet, then unless --quick the sitemaps,
// the feeds and the search indexes, and last the renderer resources. With
// --quick the search indexes are those versioned ones whose links the
// rendered tasks took from search().
std::expected<void, errors::SiteError> render_site(const RenderSiteInputs &inputs,
                                                   output::DocumentSink &sink);

} // namespace zarvo::render_site
