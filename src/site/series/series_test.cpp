/*
 * Resolves Series on small trees of pages, configuration and messages, and checks the catalogue,
 * the planned tasks, the error texts and the later pass over the source times. A test calls
 * configure() first, then member() for each page, and last resolve() or failure(), which load the
 * tree; a page added after that would not be seen.
 */
#include "src/site/series/resolve_series.h"
#include "src/site/series/series_times.h"

#include "src/localization/localization_catalog.h"
#include "src/site/model/testing/model_site.h"
#include "src/site/pagination/plan_listings.h"

namespace zarvo::site::series {
namespace {

// With per_page at 4, more than four members in one Series spill onto further listing pages. Only
// deep has a description.
const std::string series_table =
    "[series]\npath = \"series\"\nindex_template = \"s/index.html\"\n"
    "listing_template = \"s/list.html\"\nindex_title_key = \"series-index\"\nper_page = 4\n"
    "[series.definitions.intro]\ntitle_key = \"intro-title\"\n"
    "[series.definitions.deep]\ntitle_key = \"deep-title\"\ndescription_key = \"deep-about\"\n";

const std::string messages =
    "series-index = All series\nintro-title = Introduction\ndeep-title = Deep\n"
    "deep-about = In depth\n";

class Series : public testing::ModelSite {
protected:
  // A rendered, titled page `name` of `tag` in Series `id` at `position`.
  void member(const std::string &tag, const std::string &name, const std::string &id, int position,
              const std::string &fields = "template = \"p.html\"\ntitle = \"T\"\n") {
    // The [[series]] header comes after `fields` because TOML assigns every key below a table
    // header to that table; a title written after it would belong to the membership and not to the
    // page.
    page(tag + "/" + name + ".page",
         fields + "[[series]]\nid = \"" + id + "\"\nposition = " + std::to_string(position) + "\n");
  }

  // Only en gets a message file; de has an empty folder, so its texts can come from the fallback
  // alone. The locale files are written before load(), and `layout_` and `catalog_` are read after
  // it.
  std::expected<SeriesCatalog, errors::SiteError> resolve() {
    tree_->file("locales/en/site.ftl", messages);
    tree_->folder("locales/de");
    load();
    std::vector<bcp47::Locale> locales;
    for (const auto &[locale, direction] : config_->i18n.locales) {
      locales.push_back(locale);
    }
    auto catalog = localization::build_localization_catalog(layout_.locales, nullptr, locales,
                                                            config_->i18n.default_locale,
                                                            std::nullopt, layout_.root);
    EXPECT_TRUE(catalog);
    catalog_l10n_ = std::move(*catalog);
    // Without a [series] table the pointer is null, which resolve_series takes as "not
    // configured".
    return resolve_series(catalog_.pages, config_->series ? &*config_->series : nullptr,
                          make_locale_prefixes(config_->i18n), *catalog_l10n_);
  }

  // Success gives a plain word in place of an error text, so a case that wrongly resolves shows up
  // as a readable mismatch.
  std::string failure() {
    auto resolved = resolve();
    return resolved ? "resolved" : testing::describe(resolved.error());
  }

  // "output: items (n of N)" of every task.
  static std::vector<std::string> tasks(const SeriesCatalog &catalog) {
    std::vector<std::string> lines;
    for (const SeriesTask &task : catalog.tasks) {
      std::string line = task.output_path->text();
      // Only listing pages carry pagination, so an index page's line is its bare output path.
      if (task.pagination) {
        line += ":";
        for (const files::PageId &id : task.pagination->items) {
          line += " " + id.spelling();
        }
      }
      lines.push_back(line);
    }
    return lines;
  }

  std::optional<localization::LocalizationCatalog> catalog_l10n_;
};

TEST_F(Series, ResolvesMembersInPositionOrderWithListingPages) {
  configure(series_table);
  // Positions run against the page numbers: p1 gets 10 and p10 gets 1, so position order starts
  // with p10. Ten members at four per page make pages of 4, 4 and 2.
  for (int n = 1; n <= 10; ++n) {
    member("en", "p" + std::to_string(n), "intro", 11 - n);
  }
  member("en", "d", "deep", 7);
  auto catalog = resolve();
  ASSERT_TRUE(catalog) << testing::describe(catalog.error());
  // de sorts before en, and within en the paths sort by bytes: "deep" before "index.html" before
  // "intro", as 'd' precedes 'i' and "ind" precedes "int". Output paths of en, the default locale,
  // have no locale prefix.
  EXPECT_EQ(tasks(*catalog), (std::vector<std::string>{
                                 "de/series/index.html",
                                 "series/deep/index.html: d",
                                 "series/index.html",
                                 "series/intro/index.html: p10 p9 p8 p7",
                                 "series/intro/page/2.html: p6 p5 p4 p3",
                                 "series/intro/page/3.html: p2 p1",
                             }));
  const LocaleSeries &en = catalog->locales.at(locale("en"));
  EXPECT_EQ(en.index_title, "All series");
  EXPECT_EQ(en.series.at("deep").description, "In depth");
  // The index counts from 0 and is not the declared position: p10 declares position 1 and has
  // index 0.
  EXPECT_EQ(en.series.at("intro").member_index.at(files::PageId(*files::parse_logical_path("p10"))),
            0u);
  // The other locale falls back to the default locale's messages and has no Series.
  EXPECT_EQ(catalog->locales.at(locale("de")).index_title, "All series");
  EXPECT_TRUE(catalog->locales.at(locale("de")).series.empty());
  // Later listing pages point at per_page, page 1 at path.
  const SeriesTask &second = catalog->tasks[4];
  EXPECT_EQ(second.source_code->text.substr(second.span.offset, second.span.length), "4");
  EXPECT_EQ(second.pagination->page_count, 3u);
  // Each listing page's task holds its own entry of the routes that all
  // pages of the listing share, not a copy of it.
  for (const std::size_t task : {3, 4, 5}) {
    const SeriesTask &page = catalog->tasks[task];
    EXPECT_EQ(page.pagination->routes, second.pagination->routes);
    // Page numbers start at 1, so page 2 is found at index 1. Comparing the shared pointers
    // compares addresses; an equal path in another object would fail here.
    EXPECT_EQ(page.pagination->routes->at(page.pagination->page_number - 1), page.output_path);
  }
  EXPECT_TRUE(catalog->configured);
}

// The tree still has its locales, yet the catalogue gets no entry for them, since resolution
// returns before it reaches the pages.
TEST_F(Series, WithoutTheTableTheCatalogueIsEmpty) {
  configure("");
  auto catalog = resolve();
  ASSERT_TRUE(catalog);
  EXPECT_FALSE(catalog->configured);
  EXPECT_TRUE(catalog->tasks.empty());
  EXPECT_TRUE(catalog->locales.empty());
}

TEST_F(Series, RefusesMembersThatCannotBeListed) {
  // A null `fields` means the default template and title. The text after "@" in a failure is the
  // piece of source the error points at. In the position case b sits between a and c, so the
  // repeated 3 is not on neighbouring pages. The Tour and tour case has no members at all, which
  // shows that routes are checked from the definitions alone.
  const struct {
    std::string tables;
    std::vector<std::tuple<const char *, const char *, int, const char *>> members;
    const char *failure;
  } cases[] = {
      {series_table,
       {{"a", "intro", 1, "title = \"A\"\n"}},
       "page a joins Series intro, but is not rendered @ \"intro\""},
      {series_table,
       {{"a", "intro", 1, "template = \"p.html\"\n"}},
       "page a joins Series intro, but has no title @ \"intro\""},
      {series_table,
       {{"a", "intro", 3, nullptr}, {"b", "intro", 2, nullptr}, {"c", "intro", 3, nullptr}},
       "Series intro uses position 3 more than once in locale en @ 3"},
      {series_table + "[series.definitions.missing]\ntitle_key = \"nowhere\"\n",
       {{"a", "missing", 1, nullptr}},
       "Series localization for missing is invalid @ \"nowhere\""},
      {series_table + "[series.definitions.Tour]\ntitle_key = \"x\"\n"
                      "[series.definitions.tour]\ntitle_key = \"y\"\n",
       {},
       "Series definitions Tour and tour have routes that collide on portable filesystems @ "
       "tour"},
  };
  for (const auto &c : cases) {
    // Each case starts from a reset site, because pages written for one case would otherwise join
    // the Series of the next.
    reset();
    configure(c.tables);
    for (const auto &[name, id, position, fields] : c.members) {
      if (fields) {
        member("en", name, id, position, fields);
      } else {
        member("en", name, id, position);
      }
    }
    EXPECT_EQ(failure(), c.failure);
  }
}

TEST_F(Series, TasksTakeTheNewestMemberAndLocaleInputTimes) {
  configure(series_table);
  member("en", "a", "intro", 1);
  member("en", "b", "deep", 1);
  auto catalog = resolve();
  ASSERT_TRUE(catalog);
  // `input` lies between the two member times, so it wins over `old` for intro (150 over 100) and
  // loses to `newer` for deep (200 over 150).
  const SourceTime old{100, 0}, newer{200, 5}, input{150, 0};
  PageSourceTimes page_times;
  const std::vector<files::PageId> ids{files::PageId(*files::parse_logical_path("a")),
                                       files::PageId(*files::parse_logical_path("b"))};
  // The times follow the order of `ids`: a gets `old` and b gets `newer`. de needs no entry, as it
  // has no members to look up.
  page_times[locale("en")] = {{old, newer}, std::make_shared<const PagePositions>(ids)};
  LocaleInputTimes inputs{{locale("en"), input}, {locale("de"), std::nullopt}};
  for (SeriesTask &task : catalog->tasks) {
    // The filler is later than every real time here, so a pass that raised the existing value
    // instead of replacing it would leave 999 behind.
    task.source_time = {999, 0}; // never kept
  }
  raise_series_source_times(*catalog, page_times, inputs);
  std::map<std::string, SourceTime> times;
  for (const SeriesTask &task : catalog->tasks) {
    times.emplace(task.output_path->text(), task.source_time);
  }
  EXPECT_EQ(times.at("series/intro/index.html"), input);
  EXPECT_EQ(times.at("series/deep/index.html"), newer);
  // The index takes the newest time across all Series of its locale, here that of b in deep.
  EXPECT_EQ(times.at("series/index.html"), newer);
  // With neither members nor an input time, de's index stays at the zero time.
  EXPECT_EQ(times.at("de/series/index.html"), SourceTime{});
}

} // namespace
} // namespace zarvo::site::series
