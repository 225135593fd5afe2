// The documents that the site model finished before rendering, taken over
// as they are: sitemaps in their own order, then feeds and search indexes
// by locale and then by name, each at the output plan's own path text.
#pragma once

#include "src/output/document_packing.h"
#include "src/output/plan.h"
#include "src/output/rendered_document.h"
#include "src/site/feed/resolve_feeds.h"
#include "src/site/search/search_index.h"

#include <functional>
#include <string>
#include <vector>

namespace zarvo::site::render {

// Where rendering puts its documents: each at the output plan's own path,
// packed as it arrives, since all of them wait for publication together.
struct DocumentSink {
  std::vector<output::RenderedDocument> &out;
  const output::OutputPlan &plan;
  output::DocumentPacker &packer;

  // Adds the document for `path` with `bytes`; a path the plan does not
  // hold breaks the guarantee named by `guarantee`.
  void add(const output::OutputPath &path, std::string bytes, std::string_view guarantee);
  // The same for a finished document, packed or not.
  void add(output::RenderedDocument document, std::string_view guarantee);

private:
  const output::OutputPath &planned(const output::OutputPath &path,
                                    std::string_view guarantee) const;
  void keep(output::RenderedDocument document);
};

void append_sitemaps(DocumentSink &sink, const std::vector<output::RenderedDocument> &sitemaps);

void append_feeds(DocumentSink &sink, const feed::ResolvedFeeds &feeds);

// Which documents of a locale and name to take; empty: all of them.
using GeneratedFilter = std::function<bool(const config::Locale &, const std::string &)>;

void append_search_indexes(DocumentSink &sink, const search::ResolvedSearchIndexes &indexes,
                           const GeneratedFilter &keep = {});

} // namespace zarvo::site::render
