/*
 * Moves finished documents into a sink that replaces each path with the output plan's own, appends
 * the document to the shared list and packs it there. Both `add` overloads meet in `keep`, so
 * packing happens in one place. A path that the plan lacks counts as a broken invariant, not as a
 * site error to return.
 */
#include "src/site/render/generated_outputs.h"

#include "src/site/model/invariant.h"

namespace zarvo::site::render {
namespace {

// Every document of a locale -> name -> record map that `keep` accepts, in
// that order.
template <class Map>
void append_by_locale(DocumentSink &sink, const Map &records, std::string_view guarantee,
                      const GeneratedFilter &keep = {}) {
  for (const auto &[locale, named] : records) {
    for (const auto &[name, record] : named) {
      // An empty std::function tests false, so the default filter accepts every record and is
      // never called, which would throw.
      if (!keep || keep(locale, name)) {
        sink.add(record.output_path, record.document, guarantee);
      }
    }
  }
}

} // namespace

const output::OutputPath &DocumentSink::planned(const output::OutputPath &path,
                                                std::string_view guarantee) const {
  const output::OutputPath *found = plan.find(path.text());
  if (!found) {
    invariant_broken(guarantee);
  }
  return *found;
}

void DocumentSink::add(const output::OutputPath &path, std::string bytes,
                       std::string_view guarantee) {
  keep({planned(path, guarantee), std::move(bytes)});
}

void DocumentSink::add(output::RenderedDocument document, std::string_view guarantee) {
  // The path must be replaced before `keep` moves the document into the list.
  document.path = planned(document.path, guarantee);
  keep(std::move(document));
}

void DocumentSink::keep(output::RenderedDocument document) {
  // The document is packed in its final place. `kept` is valid only until the next emplace_back,
  // which may move the elements.
  output::RenderedDocument &kept = out.emplace_back(std::move(document));
  packer.pack(kept);
  if (!kept.packed) {
    // Give back the room a growing text reserved: it waits for publication.
    kept.bytes.shrink_to_fit();
  }
}

void append_sitemaps(DocumentSink &sink, const std::vector<output::RenderedDocument> &sitemaps) {
  for (const output::RenderedDocument &document : sitemaps) {
    // The sink takes documents by value, so the source list is copied from and stays unchanged.
    sink.add(document, "sitemap output paths were validated before rendering");
  }
}

void append_feeds(DocumentSink &sink, const feed::ResolvedFeeds &feeds) {
  append_by_locale(sink, feeds, "feed output paths were checked before rendering");
}

void append_search_indexes(DocumentSink &sink, const search::ResolvedSearchIndexes &indexes,
                           const GeneratedFilter &keep) {
  append_by_locale(sink, indexes, "search output paths were checked before rendering", keep);
}

} // namespace zarvo::site::render
