/*
 * Loads small sites written to a temporary folder through load_site_content and checks the
 * resulting catalogue or the text of the failure. The fixture holds one site tree, its layout and
 * a valid configuration; a test writes files with `files`, calls `load`, and compares tasks,
 * numbered pages, sibling lists, excluded drafts or claimed files. Failure tests compare the whole
 * message through `outcome`, which also shows which of several bad pages was met first.
 */
#include "src/site/loader/load/load_site_content.h"

#include "src/config/testing/validate_text.h"
#include "src/errors/testing/outcome.h"
#include "src/files/testing/test_tree.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

namespace zarvo::site {
namespace {

using files::testing::TempTree;

// The least text that makes a page rendered: a template and nothing else. A page without one is
// still loaded, but has no output path and no task.
const char *renders = "template = \"page.html\"\n";

class PageDiscovery : public ::testing::Test {
protected:
  // The site in `layout` under this fixture's configuration.
  std::expected<PageCatalog, errors::SiteError> load_below(const files::SiteLayout &layout,
                                                           bool drafts) {
    // The layout is a parameter because FirstReadingFailures builds a separate tree for each case,
    // while the configuration stays the fixture's.
    return load_site_content({.content_root = layout.content,
                              .series = nullptr,
                              .time_zone = nullptr,
                              .layout = layout,
                              .i18n = config_.i18n,
                              .collections = config_.collections,
                              .taxonomies = config_.taxonomies,
                              .markdown = config_.markdown,
                              .sitemap_configured = false,
                              .drafts = drafts});
  }

  std::expected<PageCatalog, errors::SiteError> load(bool drafts = false) {
    return load_below(layout_, drafts);
  }

  // This loads the site again instead of describing an earlier result. After `ASSERT_TRUE(catalog)
  // <<` it runs only when the assertion fails, so a passing test loads once. The root is passed
  // along so that expected texts can write it as $T.
  std::string outcome(bool drafts = false) {
    return errors::testing::outcome(load(drafts), tree_.root());
  }

  // Both locale folders exist; `files` go below content/.
  void files(std::initializer_list<std::pair<const char *, std::string>> entries) {
    // Both folders are made even when a test writes to one locale, so the other is loaded as an
    // empty locale and not as a missing folder.
    tree_.folder("content/en");
    tree_.folder("content/de");
    for (const auto &[path, text] : entries) {
      tree_.file(std::string("content/") + path, text);
    }
  }

  TempTree tree_;
  // Its initializer reads `tree_`, so `tree_` must stay declared above it.
  files::SiteLayout layout_ = files::resolve_site_layout(tree_.root());
  config::SiteConfig config_ = config::testing::valid_config(config::testing::i18n);
};

// Joins locale and page ID, as in "de:blog/post", so that one list of strings shows both levels of
// the task order.
std::vector<std::string> task_names(const PageCatalog &catalog) {
  std::vector<std::string> names;
  for (const PageRenderTask &task : catalog.page_tasks) {
    names.push_back(bcp47::to_string(task.locale) + ":" + task.page_id.spelling());
  }
  return names;
}

// Four pages give three tasks, since notes.page has no template. The German task comes first
// although an English file of the same name is written before it.
TEST_F(PageDiscovery, TasksComeByLocaleThenPageId) {
  files({{"en/blog/post.page", renders},
         {"de/blog/post.page", renders},
         {"en/a.page", renders},
         {"en/notes.page", "title = \"no template\"\n"}});
  auto catalog = load();
  ASSERT_TRUE(catalog) << outcome();
  EXPECT_EQ(task_names(*catalog),
            (std::vector<std::string>{"de:blog/post", "en:a", "en:blog/post"}));
  const PageMap &en = catalog->pages.at(*bcp47::parse("en"));
  // The page without a template counts here: a, blog/post and notes.
  EXPECT_EQ(en.pages.size(), 3u);
  EXPECT_FALSE(en.find(files::PageId(*files::parse_logical_path("notes")))->output_path);
  EXPECT_FALSE(en.pages.front().render_task) << "tasks leave the pages";
}

// The walk meets a/b before a-b ("a" sorts before "a-b.page"); page ID
// order puts a-b first ("-" sorts before "/"), and numbers follow it.
TEST_F(PageDiscovery, PagesAreNumberedInPageIdOrder) {
  files({{"en/a/b.page", renders}, {"en/a-b.page", renders}, {"en/a.page", renders}});
  auto catalog = load();
  ASSERT_TRUE(catalog) << outcome();
  const PageMap &en = catalog->pages.at(*bcp47::parse("en"));
  ASSERT_EQ(en.pages.size(), 3u);
  EXPECT_EQ(en.pages[0].page_id.spelling(), "a");
  EXPECT_EQ(en.pages[1].page_id.spelling(), "a-b");
  EXPECT_EQ(en.pages[2].page_id.spelling(), "a/b");
  // The number is the zero-based place in the list, so the third page has number 2.
  EXPECT_EQ(en.numbers->find(std::string_view("a/b")), 2u);
  // A lookup by ID must give the address of the page inside the list, not of a copy, and null for
  // an unknown ID.
  EXPECT_EQ(en.find(std::string_view("a-b")), &en.pages[1]);
  EXPECT_EQ(en.find(std::string_view("b")), nullptr);
}

// The numbers are not padded, so order by spelling is not order by number: p10 comes before p2.
// Thirty names in two locales make the 60 tasks.
TEST_F(PageDiscovery, ManyTasksSortTheSameWay) {
  std::vector<std::string> expected;
  for (int i = 29; i >= 0; --i) {
    const std::string name = "p" + std::to_string(i);
    tree_.file("content/de/" + name + ".page", renders);
    tree_.file("content/en/" + name + ".page", renders);
  }
  auto catalog = load();
  ASSERT_TRUE(catalog);
  const auto names = task_names(*catalog);
  ASSERT_EQ(names.size(), 60u);
  // The "de:" and "en:" prefixes sort like the locales, so one check over the joined names covers
  // both levels.
  EXPECT_TRUE(std::ranges::is_sorted(names));
  // The walk's order and page ID order differ in many places at once.
  const PageMap &en = catalog->pages.at(*bcp47::parse("en"));
  ASSERT_EQ(en.pages.size(), 30u);
  for (std::size_t i = 0; i < en.pages.size(); ++i) {
    // The comparison is strict, so it would also catch a page listed twice.
    if (i > 0) {
      EXPECT_LT(en.pages[i - 1].page_id.spelling(), en.pages[i].page_id.spelling());
    }
    EXPECT_EQ(en.numbers->find(en.pages[i].page_id), i);
  }
}

// In docs, a has weight -5, b has 10, and c, which sets none, still takes part and lands between
// them. The others stay out: index has no weight of its own, hidden turns weight off, and plain is
// not rendered.
TEST_F(PageDiscovery, SiblingListsHoldRenderedWeightedPages) {
  files({{"en/docs/index.page", renders},
         {"en/docs/b.page", "template = \"p.html\"\nweight = 10\n"},
         {"en/docs/a.page", "template = \"p.html\"\nweight = -5\n"},
         {"en/docs/c.page", renders},
         {"en/docs/hidden.page", "template = \"p.html\"\nweight = false\n"},
         {"en/docs/plain.page", ""},
         {"en/solo/index.page", renders}});
  auto catalog = load();
  ASSERT_TRUE(catalog) << outcome();
  const SiblingLists &lists = catalog->sibling_lists.at(*bcp47::parse("en"));
  ASSERT_EQ(lists.size(), 1u) << "a folder with only an unweighted index has no list";
  std::vector<std::string> members;
  for (const files::PageId &id : lists.at("docs").members) {
    members.push_back(id.spelling());
  }
  EXPECT_EQ(members, (std::vector<std::string>{"docs/a", "docs/c", "docs/b"}));
  // The locale has an entry even without pages; `at` would throw if it were missing.
  EXPECT_TRUE(catalog->sibling_lists.at(*bcp47::parse("de")).empty());
}

// `Title = 1` breaks the page schema, but the first reading passes over keys it does not look at,
// so the draft is left out without an error. The same file fails once drafts are loaded.
TEST_F(PageDiscovery, DraftsAreLeftOutButKeepTheirFiles) {
  files({{"en/blog/draft.page",
          "draft = true\ncontent.body = \"body.md\"\nrender.d.file = \"d.svg\"\nTitle = 1\n"},
         {"en/blog/body.md", "x"},
         {"en/blog/d.svg", "<svg/>"},
         {"en/blog/post.page", std::string(renders) + "content.body = \"post.md\"\n"},
         {"en/blog/post.md", "y"}});
  auto catalog = load();
  ASSERT_TRUE(catalog) << outcome();
  const bcp47::Locale en = *bcp47::parse("en");
  EXPECT_EQ(catalog->pages.at(en).find(files::PageId(*files::parse_logical_path("blog/draft"))),
            nullptr);
  EXPECT_EQ(
      catalog->excluded_drafts.at(en).at(files::PageId(*files::parse_logical_path("blog/draft"))),
      "content/en/blog/draft.page");
  // Two files come from the excluded draft and one from the published post; the page files
  // themselves are not counted.
  EXPECT_EQ(catalog->claimed_files.size(), 3u);
  for (const char *claimed :
       {"content/en/blog/body.md", "content/en/blog/d.svg", "content/en/blog/post.md"}) {
    EXPECT_TRUE(catalog->claimed_files.contains((tree_ / claimed).native())) << claimed;
  }
  // With drafts the draft loads like any page, and its schema is read.
  EXPECT_EQ(outcome(true), "invalid TOML in content definition content/en/blog/draft.page | "
                           "zarvo::page::invalid_toml");
}

TEST_F(PageDiscovery, ADraftLoadedWithDraftsKnowsIt) {
  files({{"en/draft.page", "draft = true\n"}});
  auto catalog = load(true);
  ASSERT_TRUE(catalog) << outcome(true);
  const PageMap &en = catalog->pages.at(*bcp47::parse("en"));
  EXPECT_TRUE(en.find(files::PageId(*files::parse_logical_path("draft")))->draft);
  // The locale's entry exists but is empty, because a loaded draft is an ordinary page and is not
  // recorded as excluded.
  EXPECT_TRUE(catalog->excluded_drafts.at(*bcp47::parse("en")).empty());
}

// The loader takes the page file's time from the reading of its text; it
// must be the time the file system keeps, nanoseconds included.
TEST_F(PageDiscovery, ATaskIsAsNewAsItsNewestFile) {
  files({{"en/a.page", std::string(renders) + "content.body = \"a.md\"\n"}, {"en/a.md", "x"}});
  const auto set_time = [&](const char *file, files::FileTime time) {
    // The first element is the access time, left as it is by UTIME_OMIT; the second is the
    // modification time, which the loader reads.
    const struct timespec times[2] = {
        {0, UTIME_OMIT}, {static_cast<time_t>(time.seconds), static_cast<long>(time.nanoseconds)}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (tree_ / "content/en" / file).c_str(), times, 0), 0);
  };
  const files::FileTime older{1'600'000'000, 5}, newer{1'700'000'000, 123'456'789};
  // Each file is the newer one in turn, so the test fails if the task takes its time from a fixed
  // file instead of the later of the two.
  for (const auto &[page, markdown] : {std::pair{newer, older}, std::pair{older, newer}}) {
    set_time("a.page", page);
    set_time("a.md", markdown);
    auto catalog = load();
    ASSERT_TRUE(catalog) << outcome();
    EXPECT_EQ(catalog->page_tasks.at(0).source_time, newer);
  }
}

TEST_F(PageDiscovery, FirstReadingFailures) {
  // The cases stop at different steps: `draft = ` does not parse, `render.x = "a"` parses but is
  // no renderer source, and `draft = "yes"` gets as far as the draft flag.
  const struct {
    const char *text;
    bool drafts;
    const char *expected;
  } cases[] = {
      {"draft = false\n", false,
       "invalid page content/en/p.page: field `draft` accepts only true; omit it for a published "
       "page | zarvo::page::invalid"},
      {"draft = \"yes\"\n", false,
       "invalid page content/en/p.page: field `draft` must be true; omit it for a published page "
       "| zarvo::page::invalid"},
      {"draft = \n", false,
       "invalid TOML in content definition content/en/p.page | zarvo::page::invalid_toml"},
      {"render.x = \"a\"\n", false,
       "invalid TOML in content definition content/en/p.page | zarvo::page::invalid_toml"},
      // A draft's content is refused whether or not the build loads drafts.
      {"draft = true\ncontent = \"x.md\"\n", false,
       "invalid page content/en/p.page: field `content` must be a table of declared content "
       "files | zarvo::page::invalid"},
      {"draft = true\ncontent = \"x.md\"\n", true,
       "invalid page content/en/p.page: field `content` must be a table of declared content "
       "files | zarvo::page::invalid"},
      {"draft = true\ncontent.x = 1\n", false,
       "invalid page $T/content/en/p.page: declared content file \"x\" must be a string | "
       "zarvo::page::invalid"},
      {"draft = true\ncontent.x = \"../../de/x.md\"\n", false,
       "invalid page content/en/p.page: content file ../../de/x.md escapes the content "
       "directory | zarvo::page::invalid"},
      {"draft = true\nrender.x.file = \"missing.svg\"\n", false,
       "invalid page content/en/p.page: could not access renderer source missing.svg: No such "
       "file or directory (os error 2) | zarvo::page::invalid"},
      // A published page with the same content fault fails in its reading.
      {"content = \"x.md\"\n", false,
       "invalid TOML in content definition content/en/p.page | zarvo::page::invalid_toml"},
  };
  // A fresh tree per case keeps one case's page from reaching the next.
  for (const auto &c : cases) {
    TempTree tree;
    tree.folder("content/de");
    tree.file("content/en/p.page", c.text);
    const files::SiteLayout layout = files::resolve_site_layout(tree.root());
    EXPECT_EQ(errors::testing::outcome(load_below(layout, c.drafts), tree.root()), c.expected)
        << c.text;
  }
}

// All three pages are faulty, so the message tells which was met first. The walk enters folder a
// before it reaches a.page, whereas page ID order would put `a` ahead of a/z.
TEST_F(PageDiscovery, PagesFailInWalkOrder) {
  files({{"en/b.page", "draft = false\n"},
         {"en/a/z.page", "draft = 1\n"},
         {"en/a.page", "zzz = 1\n"}});
  EXPECT_EQ(outcome(), "invalid page content/en/a/z.page: field `draft` must be true; omit it "
                       "for a published page | zarvo::page::invalid");
  // bad.page sorts before z.page in the same folder, and the byte 0xFF cannot occur in UTF-8, so
  // the failure now comes from reading the text, ahead of any parsing.
  tree_.file("content/en/a/bad.page", "\xFF");
  EXPECT_EQ(outcome(), "could not inspect $T/content/en/a/bad.page");
}

} // namespace
} // namespace zarvo::site
