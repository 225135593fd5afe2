/*
 * Passes rendered sitemaps, feeds and search indexes to the sink, checking each path against the
 * output plan on the way. The append functions only walk their collections, while
 * PlannedDocuments::add does the lookup and the hand-over, so documents reach the sink in
 * iteration order.
 */
#include "src/render_site/generated_outputs.h"

#include "src/render_site/lookups.h"
#include "src/site/basics/invariant.h"

namespace zarvo::render_site {
namespace {

// Every document of a locale -> name -> record map that `keep` accepts, in
// that order.
template <class Map>
void append_by_locale(PlannedDocuments &documents, const Map &records, std::string_view guarantee,
                      const GeneratedFilter &keep = {}) {
  for (const auto &[locale, named] : records) {
    for (const auto &[name, record] : named) {
      // An empty filter accepts every record, which is how append_feeds, passing none, adds them
      // all.
      if (!keep || keep(locale, name)) {
        documents.add(record.output_path, record.document, guarantee);
      }
    }
  }
}

} // namespace

void PlannedDocuments::add(const output::OutputPath &path, std::string_view bytes,
                           std::string_view guarantee) {
  const output::OutputPath *planned = lookup_planned_output(plan, path.text());
  if (!planned) {
    // The guarantee text names the earlier check that a missing path contradicts. The dereference
    // below relies on this call not returning.
    diagnostics::invariant_broken(guarantee);
  }
  // The sink gets the plan's own path object, matched by text, not the caller's.
  sink.add(*planned, bytes);
}

void append_sitemaps(PlannedDocuments &documents,
                     const std::vector<output::RenderedDocument> &sitemaps) {
  for (const output::RenderedDocument &document : sitemaps) {
    documents.add(document.path, document.bytes,
                  "sitemap output paths were validated before rendering");
  }
}

void append_feeds(PlannedDocuments &documents, const site::feed::ResolvedFeeds &feeds) {
  append_by_locale(documents, feeds, "feed output paths were checked before rendering");
}

void append_search_indexes(PlannedDocuments &documents,
                           const site::search::ResolvedSearchIndexes &indexes,
                           const GeneratedFilter &keep) {
  append_by_locale(documents, indexes, "search output paths were checked before rendering", keep);
}

} // namespace zarvo::render_site
