/*
 * Tests the page field rules on two levels. The suffix and weight tests call their check directly,
 * while the taxonomy, collection, Series, pagination and sitemap tests load whole pages through
 * the fixture under a configuration they set first. Most are tables of input and expected text,
 * where an accepted page gives `ok` and a refused one gives its message, followed after `@` by the
 * source text that the failure points at. Message wording and the order of the checks are
 * therefore both fixed by these tests.
 */
#include "src/site/page/suffix_weight.h"
#include "src/site/page/testing/page_fixture.h"

#include "lib/toml/parse.h"

namespace zarvo::site {
namespace {

using Rules = testing::PageFixture;

// This is a top-level TOML key, so it must stand before a table header in the page text. After
// `[pagination]` it would be read as a key of that table.
const char *template_line = "template = \"page.html\"\n";

// Only leading dots are dropped: `..xml` becomes `xml`, but `.tar.gz` keeps its inner dot. A
// suffix made of dots alone ends up empty and is refused like `""`, and both kinds of slash are
// refused whatever the platform.
TEST(PageSuffix, LeadingDotsGoAndThePathMustStayOneName) {
  const struct {
    const char *suffix;
    const char *expected;
  } cases[] = {
      {".html", "html"},  {"..xml", "xml"},    {".tar.gz", "tar.gz"},
      {"txt", "txt"},     {".", "refused"},    {"...", "refused"},
      {"a/b", "refused"}, {"a\\b", "refused"}, {"", "refused"},
  };
  for (const auto &c : cases) {
    const auto suffix = check_page_suffix(c.suffix);
    // A failure is turned into the word `refused`, so one comparison covers accepted and refused
    // rows. The message itself is compared once, below.
    EXPECT_EQ(suffix ? *suffix : "refused", c.expected) << c.suffix;
  }
  // The explicit length 3 keeps the NUL inside the view. As a plain C string, like those in the
  // table, the text would end after `a` and pass as a valid suffix.
  EXPECT_EQ(check_page_suffix(std::string_view("a\0b", 3)).error(),
            "field `suffix` must be a non-empty filename extension without path separators");
}

// The result has two layers: the outer one holds a failure, the inner one is empty when the page
// takes no part in the ordering. Without a weight, `blog/post` gets 0 and `blog/index` gets none.
// `blog/indexes` shows that the last name must equal `index`, not just begin with it.
// 9223372036854775808 is one above the largest signed 64-bit integer and gets the same message as
// a string or a fraction.
TEST(PageWeight, IndexPagesTakeNoPartUnlessWeighted) {
  const struct {
    const char *id;
    const char *weight; // TOML value, or null for none
    const char *expected;
  } cases[] = {
      {"blog/post", nullptr, "0"},
      {"blog/index", nullptr, "none"},
      {"index", nullptr, "none"},
      {"blog/post", "-5", "-5"},
      {"blog/index", "3", "3"},
      {"blog/indexes", "false", "none"},
      {"blog/index", "false",
       "field `weight = false` is redundant for an index page; omit `weight`, or set a numeric "
       "weight to join sibling ordering"},
      {"index", "false",
       "field `weight = false` is redundant for an index page; omit `weight`, or set a numeric "
       "weight to join sibling ordering"},
      {"blog/post", "true", "field `weight` must be an integer or false"},
      {"blog/post", "\"1\"", "field `weight` must be an integer or false"},
      {"blog/post", "1.5", "field `weight` must be an integer or false"},
      {"blog/post", "9223372036854775808", "field `weight` must be an integer or false"},
  };
  for (const auto &c : cases) {
    // With no weight the text is `w = 0` merely so that it parses; `raw` stays empty below, and
    // the rule sees an absent field rather than a zero.
    const std::string text = std::string("w = ") + (c.weight ? c.weight : "0");
    auto document = toml::parse(text);
    std::optional<toml::Value> raw;
    if (c.weight) {
      raw = document->root().get("w");
    }
    const auto weight = read_page_weight(raw, files::PageId(*files::parse_logical_path(c.id)));
    // Failure is tested first, since the inner optional may be read only when the outer result
    // holds a value.
    const std::string got =
        !weight ? weight.error() : (*weight ? std::to_string(**weight) : "none");
    EXPECT_EQ(got, c.expected) << c.id << " " << (c.weight ? c.weight : "-");
  }
}

// Covers the checks on term lists, on single terms and on taxonomy names. `A` and `a` pass
// together, so duplicates are told apart by case. Reserved device names are refused even in
// another case or with an extension, as `Aux.txt` shows, because a term becomes part of an output
// filename.
TEST_F(Rules, Taxonomies) {
  configure("[collections.posts]\norder = \"title-asc\"\n"
            "[taxonomies.tags]\ncollection = \"posts\"\npath = \"tags\"\n"
            "index_template = \"tags.html\"\nterm_template = \"tag.html\"\nper_page = 1\n"
            "[taxonomies.zz]\ncollection = \"posts\"\npath = \"zz\"\n"
            "index_template = \"zz.html\"\nterm_template = \"z.html\"\nper_page = 1\n");
  const struct {
    const char *taxonomies;
    const char *expected;
  } cases[] = {
      {"tags = [\"A\", \"a\"]", "ok"},
      {"tags = []", "invalid page content/en/p.page: taxonomy term lists must contain at least "
                    "one term @ tags"},
      {"tags = [\"a\", \"b\", \"a\"]", "taxonomy term a is declared more than once for taxonomy "
                                       "tags @ \"a\""},
      {"tags = [\"\"]", "invalid page content/en/p.page: taxonomy terms must not be empty @ \"\""},
      {"tags = [\"con\"]", "invalid page content/en/p.page: taxonomy terms must be portable "
                           "output filename components @ \"con\""},
      {"tags = [\"Aux.txt\"]", "invalid page content/en/p.page: taxonomy terms must be portable "
                               "output filename components @ \"Aux.txt\""},
      {"tags = [\"end.\"]", "invalid page content/en/p.page: taxonomy terms must be portable "
                            "output filename components @ \"end.\""},
      {"tags = [\"x \"]", "invalid page content/en/p.page: taxonomy terms must be portable "
                          "output filename components @ \"x \""},
      {"topics = [\"a\"]\nareas = [\"b\"]",
       "invalid page content/en/p.page: taxonomy \"areas\" is not configured @ areas"},
      {"\"my-tags\" = [\"a\"]", "invalid page content/en/p.page: taxonomy name \"my-tags\" must be "
                                "a simple template identifier @ \"my-tags\""},
  };
  // In the row with `topics` and `areas` neither name is configured, and the message names `areas`
  // although it is written second: taxonomies are checked in name order.
  for (const auto &c : cases) {
    EXPECT_EQ(outcome("p.page", std::string("[taxonomies]\n") + c.taxonomies + "\n"), c.expected)
        << c.taxonomies;
  }
  // Taxonomies come out in name order, `tags` before `zz`, but terms keep the order of the page,
  // so `q` stays ahead of `p`. Both are written here against name order to tell the two rules
  // apart.
  auto page = load("p.page", "[taxonomies]\nzz = [\"b\"]\ntags = [\"q\", \"p\"]\n");
  ASSERT_TRUE(page);
  ASSERT_EQ(page->taxonomies.size(), 2u);
  EXPECT_EQ(page->taxonomies[0].taxonomy, "tags");
  EXPECT_EQ(page->taxonomies[0].terms[0].term, "q");
}

// A page without the field takes the collections of its folder's descriptor, and a page with the
// field uses its own list instead.
TEST_F(Rules, Collections) {
  configure("[collections.posts]\norder = \"title-asc\"\n[collections.docs]\n"
            "order = \"title-asc\"\n");
  tree_.file("content/en/blog/_directory.toml", "[pages]\ncollections = [\"posts\"]\n");
  auto inherited = load("blog/a.page", "");
  ASSERT_TRUE(inherited) << describe(inherited);
  ASSERT_EQ(inherited->collections.size(), 1u);
  EXPECT_EQ(inherited->collections[0].name, "posts");
  // An inherited membership carries the descriptor as its source, so a later message about it can
  // point at the file that declares it.
  EXPECT_EQ(inherited->collections[0].source->name, "content/en/blog/_directory.toml");
  // An empty list is not the same as an absent field: it takes the page out of the inherited
  // `posts`.
  auto none = load("blog/b.page", "collections = []\n");
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->collections.empty());
  // The available names are listed in name order, `docs` before `posts`, although the
  // configuration declares them the other way round.
  EXPECT_EQ(outcome("blog/c.page", "collections = [\"news\"]\n"),
            "invalid page content/en/blog/c.page: collection \"news\" is not configured; "
            "available collections: docs, posts @ \"news\"");
  EXPECT_EQ(outcome("blog/c.page", "collections = [\"docs\", \"docs\"]\n"),
            "collection \"docs\" is declared more than once @ \"docs\"");
}

// Goes through three configurations, because the message for an unknown Series depends on them: no
// `[series]` table, a table with empty definitions, and a table that defines `a` and `c`.
TEST_F(Rules, Series) {
  const char *series_table = "[series]\npath = \"series\"\nindex_template = \"s.html\"\n"
                             "listing_template = \"l.html\"\nindex_title_key = \"t\"\n"
                             "per_page = 1\n";
  EXPECT_EQ(outcome("p.page", "[[series]]\nid = \"a\"\nposition = 1\n"),
            "invalid page content/en/p.page: field `series` requires a [series] table in "
            "zarvo.toml @ \"a\"");
  configure(std::string(series_table) + "definitions = {}\n");
  EXPECT_EQ(outcome("p.page", "[[series]]\nid = \"a\"\nposition = 1\n"),
            "invalid page content/en/p.page: series \"a\" is not configured; no Series "
            "definitions are configured @ \"a\"");
  // From here the message can list the available Series. A repeated ID is refused even when its
  // positions differ, and positions start at 1, so both 0 and -3 fail.
  configure(std::string(series_table) + "[series.definitions.a]\ntitle_key = \"a\"\n"
                                        "[series.definitions.c]\ntitle_key = \"c\"\n");
  const struct {
    const char *memberships;
    const char *expected;
  } cases[] = {
      {"[[series]]\nid = \"c\"\nposition = 2\n[[series]]\nid = \"a\"\nposition = 1\n", "ok"},
      {"[[series]]\nid = \"b\"\nposition = 1\n[[series]]\nid = \"z\"\nposition = 1\n",
       "invalid page content/en/p.page: series \"b\" is not configured; available Series: a, c "
       "@ \"b\""},
      {"[[series]]\nid = \"a\"\nposition = 0\n",
       "invalid page content/en/p.page: series position must be a positive integer @ 0"},
      {"[[series]]\nid = \"a\"\nposition = -3\n",
       "invalid page content/en/p.page: series position must be a positive integer @ -3"},
      {"[[series]]\nid = \"a\"\nposition = 1\n[[series]]\nid = \"a\"\nposition = 2\n",
       "Series a is declared more than once @ \"a\""},
      {"[[series]]\nid = \"a%41\"\nposition = 1\n",
       "invalid page content/en/p.page: series ID \"a%41\" must be a literal portable URL-path "
       "component without percent escapes @ \"a%41\""},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(outcome("p.page", c.memberships), c.expected) << c.memberships;
  }
}

// Covers the limits of the pagination table: `per_page` from 1, a window from 1 to 3, and a
// segment that is one literal path component. The window is tried at 3 and 4 and at 0, on both
// sides of its range.
TEST_F(Rules, Pagination) {
  configure("[collections.posts]\norder = \"title-asc\"\n");
  const struct {
    // A `std::string`, so that the pointer `template_line` can be joined to it with `+` in the
    // loop.
    std::string page;
    const char *expected;
  } cases[] = {
      {"[pagination]\ncollection = \"posts\"\nper_page = 5\n", "ok"},
      {"[pagination]\ncollection = \"posts\"\nper_page = 5\nsegment = \"p\"\n"
       "navigation.window = 3\n",
       "ok"},
      {"[pagination]\ncollection = \"my-posts\"\nper_page = 5\n",
       "invalid page content/en/p.page: collection name \"my-posts\" must be a simple template "
       "identifier @ \"my-posts\""},
      {"[pagination]\ncollection = \"news\"\nper_page = 5\n",
       "invalid page content/en/p.page: pagination collection \"news\" is not configured; add a "
       "[collections.news] table to zarvo.toml @ \"news\""},
      {"[pagination]\ncollection = \"posts\"\nper_page = 0\n",
       "invalid page content/en/p.page: pagination.per_page must be a positive integer @ 0"},
      {"[pagination]\ncollection = \"posts\"\nper_page = 1\nsegment = \"%41\"\n",
       "invalid page content/en/p.page: pagination.segment must use a literal portable URL-path "
       "component: ASCII letters or digits, or -._~!$&'()*+,;=@; it cannot be '.', '..', end in "
       "'.', or contain percent escapes @ \"%41\""},
      {"[pagination]\ncollection = \"posts\"\nper_page = 1\nsegment = \"p.\"\n",
       "invalid page content/en/p.page: pagination.segment must use a literal portable URL-path "
       "component: ASCII letters or digits, or -._~!$&'()*+,;=@; it cannot be '.', '..', end in "
       "'.', or contain percent escapes @ \"p.\""},
      {"[pagination]\ncollection = \"posts\"\nper_page = 1\nnavigation.window = 4\n",
       "invalid page content/en/p.page: pagination.navigation.window must be an integer from 1 "
       "through 3 @ 4"},
      {"[pagination]\ncollection = \"posts\"\nper_page = 1\nnavigation.window = 0\n",
       "invalid page content/en/p.page: pagination.navigation.window must be an integer from 1 "
       "through 3 @ 0"},
  };
  for (const auto &c : cases) {
    // The template line goes before each row, as pagination on a page without a template is
    // refused and would hide the failure that the row is about.
    EXPECT_EQ(outcome("p.page", template_line + c.page), c.expected) << c.page;
  }
  // The same table is the first accepted row above, so the absent template is the sole cause of
  // this failure.
  EXPECT_EQ(outcome("p.page", "[pagination]\ncollection = \"posts\"\nper_page = 5\n"),
            "invalid page content/en/p.page: pagination requires this page to have a template; "
            "add `template = \"\u2026\"` or remove [pagination] @ \"posts\"");
  // With the optional keys left out, the segment is `page` and the window 1, and the table's span
  // is that of its collection value.
  auto page = load("q.page", std::string(template_line) +
                                 "[pagination]\ncollection = \"posts\"\nper_page = 5\n");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->pagination->segment, "page");
  EXPECT_EQ(page->pagination->window, 1u);
  EXPECT_EQ(page->pagination->span, page->pagination->collection_span);
}

// The conditions are met one at a time, so each step shows the next failure: first no `[sitemap]`
// in the configuration, then no template, then a value other than false.
TEST_F(Rules, Sitemap) {
  EXPECT_EQ(outcome("p.page", "sitemap = false\n"),
            "invalid page content/en/p.page: field `sitemap` on a page requires [sitemap] in "
            "zarvo.toml @ false");
  configure("[site]\norigin = \"https://example.org\"\n[sitemap]\n");
  EXPECT_EQ(outcome("p.page", "sitemap = false\n"),
            "invalid page content/en/p.page: field `sitemap` requires this page to have a "
            "template @ false");
  EXPECT_EQ(outcome("p.page", std::string(template_line) + "sitemap = true\n"),
            "invalid page content/en/p.page: field `sitemap` accepts only false; omit it to "
            "include this page @ true");
  auto out = load("p.page", std::string(template_line) + "sitemap = false\n");
  ASSERT_TRUE(out);
  // The flag is held both in the definition and in its render task, which gets a copy; the two
  // must agree.
  EXPECT_FALSE(out->in_sitemap);
  EXPECT_FALSE(out->render_task->in_sitemap);

  // The descriptor excludes its whole folder, so `private/a.page` is left out without a field of
  // its own.
  tree_.file("content/en/private/_directory.toml", "[pages]\nsitemap = false\n");
  auto below = load("private/a.page", template_line);
  ASSERT_TRUE(below);
  EXPECT_FALSE(below->in_sitemap);
  // Outside such a folder `sitemap = true` gets the message that only false is accepted. Here the
  // conflict with the folder is reported instead, so that check must come first.
  auto override = load("private/b.page", std::string(template_line) + "sitemap = true\n");
  ASSERT_FALSE(override);
  EXPECT_EQ(describe(override),
            "page sitemap setting cannot override an excluded directory @ true");
  // The failure also carries one related record, which leads the reader to the descriptor that
  // excludes the folder.
  const auto related = override.error().related();
  ASSERT_EQ(related->size(), 1u);
  EXPECT_EQ(related->front()->source_code()->name, "content/en/private/_directory.toml");
}

} // namespace
} // namespace zarvo::site
