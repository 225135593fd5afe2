// The documents that the site model finished before rendering, taken over
// as they are: sitemaps in their own order, then feeds and search indexes
// by locale and then by name, each at the output plan's own path text.
#pragma once

#include "src/output/plan.h"
#include "src/output/rendered_document.h"
#include "src/site/feed/resolve_feeds.h"
#include "src/site/search/search_index.h"

#include <vector>

namespace zarvo::site::render {

void append_sitemaps(std::vector<output::RenderedDocument> &out,
                     const std::vector<output::RenderedDocument> &sitemaps,
                     const output::OutputPlan &plan);

void append_feeds(std::vector<output::RenderedDocument> &out, const feed::ResolvedFeeds &feeds,
                  const output::OutputPlan &plan);

void append_search_indexes(std::vector<output::RenderedDocument> &out,
                           const search::ResolvedSearchIndexes &indexes,
                           const output::OutputPlan &plan);

// The plan's document for `path` with `bytes`; a path the plan does not
// hold breaks the guarantee named by `guarantee`.
output::RenderedDocument planned_document(const output::OutputPlan &plan,
                                          const output::OutputPath &path, std::string bytes,
                                          std::string_view guarantee);

} // namespace zarvo::site::render
