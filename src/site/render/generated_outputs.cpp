#include "src/site/render/generated_outputs.h"

#include "src/site/model/invariant.h"

namespace zarvo::site::render {
namespace {

// Every document of a locale -> name -> record map, in that order.
template <class Map>
void append_by_locale(std::vector<output::RenderedDocument> &out, const Map &records,
                      const output::OutputPlan &plan, std::string_view guarantee) {
  for (const auto &[locale, named] : records) {
    for (const auto &[name, record] : named) {
      out.push_back(planned_document(plan, record.output_path, record.document, guarantee));
    }
  }
}

} // namespace

output::RenderedDocument planned_document(const output::OutputPlan &plan,
                                          const output::OutputPath &path, std::string bytes,
                                          std::string_view guarantee) {
  const output::OutputPath *planned = plan.find(path.text());
  if (!planned) {
    invariant_broken(guarantee);
  }
  return {*planned, std::move(bytes)};
}

void append_sitemaps(std::vector<output::RenderedDocument> &out,
                     const std::vector<output::RenderedDocument> &sitemaps,
                     const output::OutputPlan &plan) {
  for (const output::RenderedDocument &document : sitemaps) {
    out.push_back(planned_document(plan, document.path, document.bytes,
                                   "sitemap output paths were validated before rendering"));
  }
}

void append_feeds(std::vector<output::RenderedDocument> &out, const feed::ResolvedFeeds &feeds,
                  const output::OutputPlan &plan) {
  append_by_locale(out, feeds, plan, "feed output paths were checked before rendering");
}

void append_search_indexes(std::vector<output::RenderedDocument> &out,
                           const search::ResolvedSearchIndexes &indexes,
                           const output::OutputPlan &plan) {
  append_by_locale(out, indexes, plan, "search output paths were checked before rendering");
}

} // namespace zarvo::site::render
