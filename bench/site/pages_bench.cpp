// Time of content loading over synthetic sites: folders of pages that each
// declare a Markdown body whose headings feed an inherited table of
// contents, with taxonomy terms and collection memberships, plus a draft
// left out per folder.
#include "src/config/parse/raw_site_config.h"
#include "src/config/validate.h"
#include "src/site/loader/load/load_site_content.h"

#include "lib/toml/parse.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>

namespace zarvo::site {
namespace {

// There is no [site] table, and the pages carry no dates, so load_content passes a null time zone.
// The names `posts` and `tags` have to match those that make_site writes into the page files.
const char *configuration =
    "[i18n]\ndefault_locale = \"en\"\nlocales.en.direction = \"ltr\"\n"
    "[collections.posts]\norder = \"title-asc\"\n"
    "[taxonomies.tags]\ncollection = \"posts\"\npath = \"tags\"\nindex_template = \"t.html\"\n"
    "term_template = \"term.html\"\nper_page = 10\n";

// Takes the configuration from memory through parsing, reading and validation, with no file
// involved. The results are dereferenced unchecked, so the text has to be a valid configuration.
config::SiteConfig validated(std::string_view text) {
  auto document = toml::parse(text);
  auto raw = config::read_raw_site_config(document->root());
  return std::move(*config::validate_site_config(std::move(*raw)));
}

void write(const std::filesystem::path &path, std::string_view text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A site of `pages` pages, 50 to a folder, below a fresh temporary root.
std::filesystem::path make_site(int pages) {
  // Writable, because mkdtemp fills in the X characters in place.
  char pattern[] = "/tmp/zarvo-pages-bench-XXXXXX";
  const std::filesystem::path root = ::mkdtemp(pattern);
  const std::filesystem::path en = root / "content/en";
  std::string body;
  for (int section = 0; section < 8; ++section) {
    body += "## Section " + std::to_string(section) + "\n\nSome text with *emphasis*.\n\n";
  }
  for (int i = 0; i < pages; ++i) {
    const std::filesystem::path folder = en / ("folder" + std::to_string(i / 50));
    // True for the first page of each folder (0, 50, 100 and so on), so the folder's shared
    // settings are written once. The pages below name no template, collection or table of contents
    // themselves and depend on this file for them.
    if (i % 50 == 0) {
      write(folder / "_directory.toml", "title = \"Folder\"\n[pages]\ntemplate = \"page.html\"\n"
                                        "collections = [\"posts\"]\ntoc.content = \"body\"\n");
      // No draft.md is written: the loader is called with `drafts = false`, so this page is there
      // only to be left out.
      write(folder / "zz-draft.page", "draft = true\ncontent.body = \"draft.md\"\n");
    }
    const std::string name = "page" + std::to_string(i);
    // Weights run from 0 to 6 and repeat, so many pages tie. Every page has both tags, which makes
    // each term list the whole site.
    write(folder / (name + ".page"),
          "title = \"Page " + std::to_string(i) + "\"\nweight = " + std::to_string(i % 7) +
              "\ncontent.body = \"" + name + ".md\"\ntaxonomies.tags = [\"a\", \"b\"]\n");
    write(folder / (name + ".md"), "# Page\n\n" + body);
  }
  return root;
}

void load_content(benchmark::State &state) {
  const std::filesystem::path root = make_site(static_cast<int>(state.range(0)));
  const files::SiteLayout layout = files::resolve_site_layout(root);
  const config::SiteConfig config = validated(configuration);
  for (auto _ : state) {
    // Series and time zone are null because the configuration above declares neither. The catalog
    // is freed at the end of each iteration, within the measured time.
    auto catalog = load_site_content({.content_root = layout.content,
                                      .series = nullptr,
                                      .time_zone = nullptr,
                                      .layout = layout,
                                      .i18n = config.i18n,
                                      .collections = config.collections,
                                      .taxonomies = config.taxonomies,
                                      .markdown = config.markdown,
                                      .sitemap_configured = false,
                                      .drafts = false});
    if (!catalog) {
      // The break is needed to end the loop after an error; the clean-up below still runs.
      state.SkipWithError(catalog.error().message().c_str());
      break;
    }
    benchmark::DoNotOptimize(catalog->page_tasks.size());
  }
  // One locale, so the argument is the page count. The drafts, two for Arg(100), are not included.
  state.SetItemsProcessed(state.iterations() * state.range(0));
  std::filesystem::remove_all(root);
}

BENCHMARK(load_content)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zarvo::site

BENCHMARK_MAIN();
