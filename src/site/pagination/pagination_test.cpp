/*
 * Exercises listings in three layers: the route of a later page, the planning of tasks for a
 * loaded site, and the view that templates read. The Listings fixture loads the configured pages,
 * runs the planner and keeps the planned tasks, so that a test can check both the printed lines
 * and the tasks behind them. The PaginationView tests skip loading and build a PaginationPage by
 * hand.
 */
#include "src/site/pagination/pagination_view.h"
#include "src/site/pagination/plan_listings.h"

#include "src/site/collection/resolve_collections.h"
#include "src/site/model/testing/model_site.h"

namespace zarvo::site {
namespace {

files::PageId id(const char *spelling) {
  return files::PageId(*files::parse_logical_path(spelling));
}

output::OutputPath path(std::string text) {
  return *output::validate_output_path(std::move(text));
}

// The texts must come in page order, since page n is read from entry n - 1.
std::shared_ptr<const PaginationRoutes> routes_of(const std::vector<std::string> &texts) {
  auto routes = std::make_shared<PaginationRoutes>();
  for (const std::string &text : texts) {
    routes->push_back(output::share_output_path(path(text)));
  }
  return routes;
}

TEST(PaginationRoute, DerivesLaterPagesFromTheListingsOutput) {
  // Whether the listing's name becomes a directory depends on the page ID: `blog/index` adds none,
  // `news` adds `news/`. The extension is that of the output, as `feed.xml` shows, and the name is
  // cut at its last dot, so `a.b.html` gives `a.b`.
  const struct {
    const char *id;
    const char *output;
    const char *segment;
    std::uint64_t number;
    const char *route;
  } cases[] = {
      {"blog/index", "blog/index.html", "page", 2, "blog/page/2.html"},
      {"index", "index.html", "page", 2, "page/2.html"},
      {"news", "news.html", "page", 3, "news/page/3.html"},
      {"feed", "de/feed.xml", "page", 2, "de/feed/page/2.xml"},
      {"blog/index", "blog/index.html", "seite", 2, "blog/seite/2.html"},
      {"blog/index", "blog/index.html", "page", 10, "blog/page/10.html"},
      {"a.b", "a.b.html", "p", 2, "a.b/p/2.html"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(derive_pagination_route(id(c.id), path(c.output), c.segment, c.number).text(),
              c.route);
  }
}

class Listings : public testing::ModelSite {
protected:
  // Each task as "output: items / page of count" (or just the output).
  std::vector<std::string> plan() {
    load();
    auto collections = resolve_collections(catalog_.pages, config_->collections);
    EXPECT_TRUE(collections);
    tasks_.clear();
    // The tasks are moved out of the catalogue, but its pages stay, as the planner looks up each
    // task's definition there.
    for (PageRenderTask &task : catalog_.page_tasks) {
      tasks_.push_back(make_page_task(std::move(task)));
    }
    plan_page_listings(tasks_, catalog_.pages, *collections);
    std::vector<std::string> lines;
    for (const PageTask &task : tasks_) {
      std::string line = task.task.output_path->text();
      if (task.pagination) {
        line += ":";
        for (const files::PageId &item : task.pagination->items) {
          line += " " + item.spelling();
        }
        line += " / " + std::to_string(task.pagination->page_number) + " of " +
                std::to_string(task.pagination->page_count);
      }
      lines.push_back(line);
    }
    return lines;
  }

  // The tests here ask for fewer than ten members, so that m1, m2 and so on have the same order by
  // spelling as by number.
  void members(int count) {
    for (int i = 1; i <= count; ++i) {
      page("en/m" + std::to_string(i) + ".page", "template = \"p.html\"\ncollections = [\"c\"]\n");
    }
  }

  std::vector<PageTask> tasks_;
};

// Five members at two a page make three pages, the last with one member. At five a page they fill
// one page exactly, and no empty second page follows.
TEST_F(Listings, SplitsTheCollectionAndSortsLaterPagesBesideTheListing) {
  configure("[collections.c]\norder = \"id-asc\"\n");
  members(5);
  page("en/blog/index.page",
       "template = \"list.html\"\n[pagination]\ncollection = \"c\"\nper_page = 2\n");
  page("en/news.page", "template = \"list.html\"\n[pagination]\ncollection = \"c\"\nper_page = "
                       "5\nsegment = \"seite\"\n");
  EXPECT_EQ(plan(), (std::vector<std::string>{
                        "blog/index.html: m1 m2 / 1 of 3",
                        "blog/page/2.html: m3 m4 / 2 of 3",
                        "blog/page/3.html: m5 / 3 of 3",
                        "m1.html",
                        "m2.html",
                        "m3.html",
                        "m4.html",
                        "m5.html",
                        "news.html: m1 m2 m3 m4 m5 / 1 of 1",
                    }));
}

TEST_F(Listings, LaterPagesCopyTheListingButPointAtThePaginationTable) {
  configure("[collections.c]\norder = \"id-asc\"\n");
  members(3);
  page("en/news.page",
       "template = \"list.html\"\n[pagination]\ncollection = \"c\"\nper_page = 2\n");
  const std::vector<std::string> planned = plan();
  // Stops the test on a wrong count, since the lines below index into the tasks.
  ASSERT_EQ(planned.size(), 5u);
  // Page 2 sorts before page 1 here. Both have the same page ID, so the output path decides, and
  // its first component `news` comes before `news.html`.
  EXPECT_EQ(planned[3], "news/page/2.html: m3 / 2 of 2");
  EXPECT_EQ(planned[4], "news.html: m1 m2 / 1 of 2");
  const PageTask &second = tasks_[3];
  const PageTask &listing = tasks_[4];
  EXPECT_EQ(second.task.template_selection.name, listing.task.template_selection.name);
  EXPECT_EQ(second.task.page_id, listing.task.page_id);
  EXPECT_EQ(second.task.source_time, listing.task.source_time);
  // This compares the shared pointers, so two separate lists with equal paths would fail.
  EXPECT_EQ(second.pagination->routes, listing.pagination->routes);
  // The routes are the tasks' own paths, the listing's shared with its
  // loaded page, not copies of their texts.
  EXPECT_EQ(listing.pagination->routes->at(0), listing.task.output_path);
  EXPECT_EQ(listing.pagination->routes->at(1), second.task.output_path);
  // The loader keeps the place of the table's collection (or segment).
  EXPECT_EQ(second.task.source->text.substr(second.span.offset, second.span.length), "\"c\"");
  // The listing's source time is at least that of each member.
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_LE(tasks_[i].task.source_time, listing.task.source_time);
  }
}

TEST_F(Listings, AnEmptyCollectionStillHasOnePage) {
  configure("[collections.c]\norder = \"id-asc\"\n");
  page("en/index.page",
       "template = \"list.html\"\n[pagination]\ncollection = \"c\"\nper_page = 2\n");
  // The colon shows that a pagination page is attached, though no item follows it.
  EXPECT_EQ(plan(), std::vector<std::string>{"index.html: / 1 of 1"});
  EXPECT_EQ(tasks_[0].pagination->item_count, 0u);
}

// The navigation of page `number` of `count`: numbers, "[n]" for the current
// page, "_" for a gap.
std::string navigation(std::uint64_t number, std::uint64_t count, std::uint64_t window) {
  std::vector<std::string> texts;
  for (std::uint64_t n = 1; n <= count; ++n) {
    texts.push_back("p/" + std::to_string(n) + ".html");
  }
  // The page has no items, so building the view looks up no member and the empty catalogue below
  // is enough.
  const PaginationPage page{"c", {}, routes_of(texts), number, count, 0, 1, window};
  const ResolvedLocalePages no_pages;
  const PageOutputs no_outputs;
  const PaginationView view = build_pagination_view(page, {no_pages, no_outputs}, {"/", nullptr});
  std::string text;
  for (const NavigationEntry &entry : view.navigation) {
    if (const auto *link = std::get_if<PaginationLinkView>(&entry)) {
      const std::string n = std::to_string(link->page_number);
      text += link->current ? "[" + n + "] " : n + " ";
    } else {
      text += "_ ";
    }
  }
  return text;
}

// On page 3 the window 2 to 4 touches page 1, so no gap stands between them. On page 10 a window
// of 3 shows 7 to 10 and is cut at the last page. A single page is first, current and last at
// once, yet appears once.
TEST(PaginationView, NavigationShowsAWindowWithGaps) {
  EXPECT_EQ(navigation(5, 10, 1), "1 _ 4 [5] 6 _ 10 ");
  EXPECT_EQ(navigation(1, 10, 1), "[1] 2 _ 10 ");
  EXPECT_EQ(navigation(3, 10, 1), "1 2 [3] 4 _ 10 ");
  EXPECT_EQ(navigation(1, 1, 3), "[1] ");
  EXPECT_EQ(navigation(10, 10, 3), "1 _ 7 8 9 [10] ");
}

TEST(PaginationView, CountsLinksAndMembersWithTheirUrls) {
  std::vector<files::PageId> ids;
  ResolvedLocalePages pages;
  PageOutputs outputs;
  // Records and output paths are added in the order of `ids`, so that one page number finds the
  // same member in both lists.
  for (const char *member : {"a", "b", "c", "d", "e", "f", "g"}) {
    ids.push_back(id(member));
    pages.pages.push_back(ResolvedPage{.id = id(member)});
    outputs.pages.push_back(
        std::make_shared<const output::OutputPath>(path(std::string("posts/") + member + ".html")));
  }
  // Both sides share one position table, because the view takes a member's number from `pages` and
  // uses it to index `outputs` as well.
  pages.numbers = outputs.numbers = std::make_shared<const PagePositions>(ids);
  // A route written with extra separators is linked by its portable text,
  // as every other URL of its page is.
  const auto routes = routes_of({"blog//index.html", "blog/page/2.html", "blog/page/3.html/"});
  // Seven members at three a page leave `g` alone on page 3, where the first item number is (3 -
  // 1) x 3 + 1 = 7.
  const PaginationPage page{"c", {id("g")}, routes, 3, 3, 7, 3, 1};
  const ListingPages members{pages, outputs};
  const config::SiteOrigin origin{{}, "https://example.org/"};
  // The base path leads `url`, the root prefix leads `relative_url`, and the origin followed by
  // the base path leads `absolute_url`.
  const PaginationView view = build_pagination_view(page, members, {"/docs/", &origin, "../../"});
  EXPECT_EQ(view.first_item_number, 7u);
  ASSERT_EQ(view.pages.size(), 1u);
  EXPECT_EQ(view.pages[0].page->id.spelling(), "g");
  EXPECT_EQ(view.pages[0].url, "/docs/posts/g.html");
  EXPECT_EQ(view.pages[0].relative_url, "../../posts/g.html");
  EXPECT_EQ(view.prev->url, "/docs/blog/page/2.html");
  EXPECT_FALSE(view.next);
  EXPECT_EQ(view.first.relative_url, "../../blog/index.html");
  EXPECT_EQ(view.last.absolute_url, "https://example.org/docs/blog/page/3.html");
  EXPECT_TRUE(view.current.current);

  // The same page without an origin: the absolute URL is absent, not an empty string.
  const PaginationView plain = build_pagination_view(page, members, {"/", nullptr, "./"});
  EXPECT_EQ(plain.current.absolute_url, std::nullopt);
  EXPECT_EQ(plain.first.url, "/blog/index.html");
}

} // namespace
} // namespace zarvo::site
