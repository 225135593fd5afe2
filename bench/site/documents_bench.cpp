// How long the generated documents of a large site take to write: an Atom
// feed of N entries, the sitemaps of N page tasks (split into several URL
// sets past 45,000), and a search index of N documents.
#include "src/site/feed/atom_document.h"
#include "src/site/search/search_index.h"
#include "src/site/sitemap/build_sitemaps.h"

#include <benchmark/benchmark.h>

namespace zarvo::site {
namespace {

// The number makes each page's path distinct. The result is dereferenced without a check, which
// relies on this spelling being a valid logical path.
files::PageId page_id(std::size_t i) {
  return files::PageId(*files::make_logical_path("posts/post-" + std::to_string(i)));
}

void atom_feed(benchmark::State &state) {
  // The ampersand here and the angle brackets in the entry titles must be escaped in XML, so the
  // writer's escaping is part of what is timed.
  feed::AtomFeed atom{"en", "Blog & news", std::nullopt, "https://example.org/feed.xml", {}, {},
                      {}};
  for (std::size_t i = 0; i < static_cast<std::size_t>(state.range(0)); ++i) {
    // The times rise by one second per entry, so no two entries share one.
    atom.entries.push_back({page_id(i),
                            "Post <" + std::to_string(i) + ">",
                            std::string(300, 's'),
                            {"Ann", "Bo"},
                            "https://example.org/posts/post-" + std::to_string(i) + "/",
                            {1717200000 + static_cast<std::int64_t>(i), 0},
                            {1717200000 + static_cast<std::int64_t>(i), 500}});
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string document = feed::write_atom_feed(atom);
    // The size is known only after writing. Every iteration writes the same feed, so the last size
    // times the number of iterations is the total.
    bytes = document.size();
    benchmark::DoNotOptimize(document.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes * state.iterations()));
}
BENCHMARK(atom_feed)->Arg(20)->Arg(10000)->Unit(benchmark::kMicrosecond);

void sitemaps(benchmark::State &state) {
  const bcp47::Locale en = *bcp47::parse("en");
  // Stays empty: the page tasks below are the only source of addresses, as the taxonomy and series
  // lists are empty too.
  std::map<bcp47::Locale, PageMap> pages;
  std::vector<PageTask> tasks;
  for (std::size_t i = 0; i < static_cast<std::size_t>(state.range(0)); ++i) {
    // All tasks differ in page and output path but share language, template and time, so the
    // number of addresses is what varies between the two sizes.
    tasks.push_back(
        make_page_task({page_id(i),
                        en,
                        {files::TemplateName(*files::make_logical_path("p.html")), {}},
                        std::make_shared<const output::OutputPath>(*output::validate_output_path(
                            "posts/post-" + std::to_string(i) + "/index.html")),
                        {},
                        nullptr,
                        {},
                        config::Instant{1717200000, 0},
                        true}));
  }
  const config::SitemapConfig config{{}, false, true};
  const config::SiteOrigin origin{{}, "https://example.org/"};
  const std::vector<taxonomy::TaxonomyTask> no_taxonomies;
  const std::vector<series::SeriesTask> no_series;
  for (auto _ : state) {
    auto output = sitemap::build_sitemaps(
        {config, nullptr, origin, "/", pages, tasks, no_taxonomies, no_series});
    benchmark::DoNotOptimize(output->documents.data());
  }
  // An item is one page task, which makes the rates for 1,000 and 100,000 pages comparable.
  state.SetItemsProcessed(state.range(0) * state.iterations());
}
BENCHMARK(sitemaps)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void search_index(benchmark::State &state) {
  std::vector<search::SearchDocument> documents;
  for (std::size_t i = 0; i < static_cast<std::size_t>(state.range(0)); ++i) {
    // The long run of one letter needs no escaping, while the second section holds quotes and a
    // line break that JSON must escape. At 5,000 documents the long runs alone come to 10 MB.
    documents.push_back({page_id(i).spelling(),
                         "/posts/post-" + std::to_string(i) + "/",
                         {{std::nullopt, std::string(2000, 'w')}, {"usage", "Run \"it\"\n"}},
                         "Post " + std::to_string(i),
                         std::nullopt,
                         "Summary",
                         "2024-06-01T00:00:00Z",
                         std::nullopt,
                         {{"tags", {"a", "b"}}},
                         false});
  }
  // The pointers are taken only after the document list is complete. Adding a document later could
  // move the elements and leave them dangling.
  std::vector<const search::SearchDocument *> listed;
  for (const auto &document : documents) {
    listed.push_back(&document);
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto json = search::write_search_index_json("en", listed);
    // Measured on the finished JSON, so the throughput is in bytes written, not bytes of source
    // text.
    bytes = json->size();
    benchmark::DoNotOptimize(json->data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes * state.iterations()));
}
BENCHMARK(search_index)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zarvo::site

BENCHMARK_MAIN();
