// The documents that the site model finished before rendering, taken over
// as they are: sitemaps in their own order, then feeds and search indexes
// by locale and then by name, each at the output plan's own path text.
#pragma once

#include "src/output/document_sink.h"
#include "src/output/plan.h"
#include "src/output/rendered_document.h"
#include "src/site/feed/resolve_feeds.h"
#include "src/site/search/search_index.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zarvo::render_site {

// Hands each document to the build's sink at the output plan's own path.
struct PlannedDocuments {
  output::DocumentSink &sink;
  const output::OutputPlan &plan;

  // Hands on the document for `path` with `bytes`; a path the plan does not
  // hold breaks the guarantee named by `guarantee`.
  void add(const output::OutputPath &path, std::string_view bytes, std::string_view guarantee);
};

void append_sitemaps(PlannedDocuments &documents,
                     const std::vector<output::RenderedDocument> &sitemaps);

void append_feeds(PlannedDocuments &documents, const site::feed::ResolvedFeeds &feeds);

// Which documents of a locale and name to take; empty: all of them.
using GeneratedFilter = std::function<bool(const bcp47::Locale &, const std::string &)>;

void append_search_indexes(PlannedDocuments &documents,
                           const site::search::ResolvedSearchIndexes &indexes,
                           const GeneratedFilter &keep = {});

} // namespace zarvo::render_site
