// Time of build_site_model over synthetic sites: folders of dated pages in
// one collection that a paginated home page lists, each with a Markdown
// body, two taxonomy terms and a Series membership, in two locales.
#include "src/config/load.h"
#include "src/licensing/license_texts.h"
#include "src/site/model/site_model.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>

namespace zarvo::site {
namespace {

const char *configuration =
    "[site]\ntime_zone = \"UTC\"\norigin = \"https://example.org\"\n"
    "[i18n]\ndefault_locale = \"en\"\nlocales.en.direction = \"ltr\"\n"
    "locales.de.direction = \"ltr\"\n"
    "[collections.posts]\norder = \"published-desc\"\n"
    "[taxonomies.tags]\ncollection = \"posts\"\npath = \"tags\"\nindex_template = \"t.html\"\n"
    "term_template = \"term.html\"\nper_page = 10\n"
    "[series]\npath = \"series\"\nindex_template = \"s.html\"\nlisting_template = \"l.html\"\n"
    "index_title_key = \"series\"\nper_page = 20\n[series.definitions.walk]\ntitle_key = "
    "\"walk\"\n";

// Parent folders are made first because std::ofstream does not create them. The stream is an
// unnamed temporary, so the file is flushed and closed before the function returns.
void write(const std::filesystem::path &path, std::string_view text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// The day cycles through 10 to 27, so it needs no padding and is valid in March: page 0 gets 10,
// page 17 gets 27 and page 18 starts again at 10. Tags t0 to t19 each take a twentieth of the
// pages, while `all` takes every one. Series positions are unique and start at 1. The [[series]]
// table has to come last, since TOML would read any key after its header as part of it.
std::string page_text(const std::string &name, int i) {
  const std::string day = std::to_string(10 + i % 18);
  return "template = \"post.html\"\ntitle = \"Page " + std::to_string(i) +
         "\"\ncollections = [\"posts\"]\npublished = 2024-03-" + day +
         "T09:30:00\ncontent.body = \"" + name + ".md\"\ntaxonomies.tags = [\"t" +
         std::to_string(i % 20) +
         "\", \"all\"]\n[[series]]\nid = \"walk\"\nposition = " + std::to_string(i + 1) + "\n";
}

// `pages` pages per locale, 50 to a folder, below a fresh temporary root.
std::filesystem::path make_site(int pages) {
  // mkdtemp replaces the X characters in place, so the pattern has to be a writable array and not
  // a string literal.
  char pattern[] = "/tmp/zarvo-model-bench-XXXXXX";
  const std::filesystem::path root = ::mkdtemp(pattern);
  write(root / "zarvo.toml", configuration);
  write(root / "locales/en/main.ftl", "series = Series\nwalk = The walk\n");
  std::filesystem::create_directories(root / "templates");
  std::string body;
  for (int section = 0; section < 8; ++section) {
    body += "## Section " + std::to_string(section) + "\n\nSome text with *emphasis*.\n\n";
  }
  // Both locales get the same names and text, so each page has a counterpart in the other
  // language.
  for (const char *locale : {"en", "de"}) {
    const std::filesystem::path folder = root / "content" / locale;
    write(folder / "index.page",
          "template = \"list.html\"\n[pagination]\ncollection = \"posts\"\nper_page = 10\n");
    for (int i = 0; i < pages; ++i) {
      const std::string name = "page" + std::to_string(i);
      // Integer division: pages 0 to 49 go to folder0 and page 50 opens folder1.
      const std::filesystem::path sub = folder / ("folder" + std::to_string(i / 50));
      write(sub / (name + ".page"), page_text(name, i));
      write(sub / (name + ".md"), "# Page\n\n" + body);
    }
  }
  return root;
}

void build_model(benchmark::State &state) {
  const std::filesystem::path root = make_site(static_cast<int>(state.range(0)));
  const files::SiteLayout layout = files::resolve_site_layout(root);
  const config::SiteConfig config = *config::load_site_config(layout.config_file, layout.root);
  const output::NoCopiedFiles deploy;
  licensing::LicenseTextSet texts;
  for (auto _ : state) {
    // The model is a local of the loop body, so the time of destroying it is measured along with
    // that of building it. The site, layout and configuration are prepared once, outside the
    // timing.
    auto model = build_site_model({.layout = layout,
                                   .config = config,
                                   .data = {},
                                   .highlighting = nullptr,
                                   .deploy_files = deploy,
                                   .licence_texts = texts,
                                   .drafts = false,
                                   .allow_external_renderers = false});
    if (!model) {
      // SkipWithError does not leave the loop by itself; the break does, and the temporary site is
      // still removed below.
      state.SkipWithError(model.error().message().c_str());
      break;
    }
    benchmark::DoNotOptimize(model->page_tasks.size());
  }
  // Twice the argument, for the two locales: Arg(100) counts 200 pages per iteration. The two home
  // pages are not counted.
  state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
  std::filesystem::remove_all(root);
}

BENCHMARK(build_model)->Arg(100)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zarvo::site

BENCHMARK_MAIN();
