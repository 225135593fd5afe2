/*
 * Pins down the reader's exact messages and spans, its defaults, and the search for a key in the
 * source text. The refusal cases run through `read`, which parses a text, reads it as a page and
 * folds the outcome into one string, so that message and location are compared together. The other
 * tests look at the records or spans directly.
 */
#include "src/site/page/raw_page.h"

#include "src/site/page/page_document.h"

#include "lib/toml/parse.h"

#include <gtest/gtest.h>

namespace zarvo::site {
namespace {

// Repeats the key order of the RawPage table in the reader; adding or moving a key there means
// changing this string too.
const std::string page_keys =
    "one of `draft`, `template`, `title`, `description`, `summary`, `authors`, `translationid`, "
    "`date`, `published`, `updated`, `sitemap`, `toc`, `footnotes`, `extra`, `content`, "
    "`render`, `taxonomies`, `collections`, `series`, `weight`, `pagination`, `suffix`";
const std::string pagination_keys = "one of `collection`, `per_page`, `segment`, `navigation`";

// "ok", or the failure's message and the text at its span.
std::string read(const std::string &text) {
  // A syntax error gets its own prefix, so a case with broken TOML cannot be mistaken for a
  // refusal by the page reader.
  auto document = toml::parse(text);
  if (!document) {
    return "syntax: " + document.error().message;
  }
  auto page = read_raw_page(document->root().as_value());
  if (page) {
    return "ok";
  }
  // A failure without a span falls back to an empty one, which shows as nothing after the "@".
  const toml::Span span = page.error().span.value_or(toml::Span{});
  return page.error().message + " @ " + text.substr(span.start, span.end - span.start);
}

// Each refusal names the smallest text at fault: the key when it is unknown, the value when its
// kind or range is wrong. For a table opened by a header that is the header alone, so a missing
// `id` points at [[series]]. A datetime given for `pagination` is refused as a table with an
// unknown key, not as a wrong kind. `date`, `template`, `weight` and `toc` pass with odd kinds
// because they are read generically.
TEST(RawPage, RefusesKeysAndKindsItDoesNotDeclare) {
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {"", "ok"},
      {"Title = \"x\"\n", "unknown field `Title`, expected " + page_keys + " @ Title"},
      {"sitemap = 1\n", "invalid type: integer `1`, expected a boolean @ 1"},
      {"sitemap = \"no\"\n", "invalid type: string \"no\", expected a boolean @ \"no\""},
      {"title = 5\n", "invalid type: integer `5`, expected a string @ 5"},
      {"date = 2024-01-01\ntemplate = false\nweight = false\ntoc = 3\n", "ok"},
      {"authors = []\n", "ok"},
      {"authors = \"me\"\n", "invalid type: string \"me\", expected a sequence @ \"me\""},
      {"series = { id = \"a\", position = 1 }\n",
       "invalid type: map, expected a sequence @ { id = \"a\", position = 1 }"},
      {"[series]\nid = \"a\"\n", "invalid type: map, expected a sequence @ [series]"},
      {"[[series]]\n", "missing field `id` @ [[series]]"},
      {"[[series]]\nid = \"a\"\n", "missing field `position` @ [[series]]"},
      {"[[series]]\npos = 1\n", "unknown field `pos`, expected `id` or `position` @ pos"},
      {"[[series]]\nid = \"a\"\nposition = 9223372036854775808\n",
       "invalid value: integer `9223372036854775808`, expected i64 @ 9223372036854775808"},
      {"[pagination]\nper_page = 1\n", "missing field `collection` @ [pagination]"},
      {"[pagination]\ncollection = \"a\"\nper_page = -1\n",
       "invalid value: integer `-1`, expected usize @ -1"},
      {"[pagination]\nperpage = 1\n",
       "unknown field `perpage`, expected " + pagination_keys + " @ perpage"},
      {"[pagination.navigation]\nsize = 1\n", "unknown field `size`, expected `window` @ size"},
      {"pagination = [\"posts\"]\n",
       "invalid length 1, expected struct RawPagination with 4 elements @ [\"posts\"]"},
      {"pagination = 1979-05-27T07:32:00\n", "unknown field `$__toml_private_datetime`, expected " +
                                                 pagination_keys + " @ 1979-05-27T07:32:00"},
      {"render.a = \"x.svg\"\n",
       "invalid type: string \"x.svg\", expected struct RawRendererSource @ \"x.svg\""},
      {"render.a = [\"x.svg\"]\n",
       "invalid length 1, expected struct RawRendererSource with 3 elements @ [\"x.svg\"]"},
      {"content.a = 1\n", "invalid type: integer `1`, expected a string @ 1"},
      {"taxonomies.tags = \"a\"\n", "invalid type: string \"a\", expected a sequence @ \"a\""},
      // Keys are read in byte order: authors before zeta, abc before authors.
      {"zeta = 1\nauthors = \"x\"\n", "invalid type: string \"x\", expected a sequence @ \"x\""},
      {"abc = 1\nauthors = \"x\"\n", "unknown field `abc`, expected " + page_keys + " @ abc"},
  };
  for (const auto &c : cases) {
    // The input is printed on failure, since the cases have no names.
    EXPECT_EQ(read(c.text), c.expected) << c.text;
  }
}

// Reads one document that leaves out most keys, to tell values taken from the file from those
// filled in by the record's initializers.
TEST(RawPage, DefaultsAndKeptValues) {
  const std::string text = "[pagination]\ncollection = \"posts\"\nper_page = 0\n"
                           "[[series]]\nid = \"b\"\nposition = 2\n[[series]]\nid = \"a\"\n"
                           "position = 1\n[render.empty]\n";
  auto document = toml::parse(text);
  auto page = read_raw_page(document->root().as_value());
  ASSERT_TRUE(page) << page.error().message;
  EXPECT_EQ(page->suffix.value, ".html");
  // A default has no place in the file, so its span is empty at offset 0; the same holds for
  // `window` below.
  EXPECT_EQ(page->suffix.span, (toml::Span{0, 0}));
  ASSERT_TRUE(page->pagination);
  // Zero is a valid unsigned integer, and the raw reader sets no lower limit beyond that.
  EXPECT_EQ(page->pagination->per_page.value, 0u);
  EXPECT_EQ(page->pagination->segment.value, "page");
  EXPECT_EQ(page->pagination->navigation.window.value, 1u);
  EXPECT_EQ(page->pagination->navigation.window.span, (toml::Span{0, 0}));
  ASSERT_EQ(page->series.size(), 2u);
  // The entry with position 2 is written first and stays first: entries are not sorted by
  // `position`.
  EXPECT_EQ(page->series[0].id.value, "b");
  EXPECT_EQ(page->series[1].position.value, 1);
  ASSERT_EQ(page->render.size(), 1u);
  // [render.empty] has no keys, yet it still yields a named entry with its members unset.
  EXPECT_FALSE(page->render[0].value.file || page->render[0].value.root);
  // Absent `authors` is an empty optional, while absent `content` is simply an empty map.
  EXPECT_FALSE(page->authors);
  EXPECT_TRUE(page->content.empty());

  // An array can stand for the `pagination` table, its elements taken in declared key order. Two
  // are enough because `segment` and `navigation` have defaults.
  auto positional = toml::parse("pagination = [\"posts\", 10]\n");
  auto from_array = read_raw_page(positional->root().as_value());
  ASSERT_TRUE(from_array);
  EXPECT_EQ(from_array->pagination->collection.value, "posts");
  EXPECT_EQ(from_array->pagination->per_page.value, 10u);
}

// The span covers the key as written, quotes included, while the search takes the bare name. Spans
// here are offset and length: the first line has 10 bytes and the second 12, so after two spaces
// of indent "b-x" starts at 24 and is 5 long with its quotes.
TEST(FindKeySpan, FindsTheKeyAsWritten) {
  const std::string text = "title = 1\n  [content]\n  \"b-x\" = \"a.md\"\n'c d'= 1\nc-x = 1\n";
  // Lies beyond the text, so it cannot be confused with a real match.
  const diagnostics::Span fallback{99, 1};
  EXPECT_EQ(find_key_span(text, "title", fallback), (diagnostics::Span{0, 5}));
  EXPECT_EQ(find_key_span(text, "b-x", fallback), (diagnostics::Span{24, 5}));
  EXPECT_EQ(find_key_span(text, "c d", fallback), (diagnostics::Span{39, 5}));
  EXPECT_EQ(find_key_span(text, "c-x", fallback), (diagnostics::Span{48, 3}));
  EXPECT_EQ(find_key_span(text, "content", fallback), fallback) << "a header is no assignment";
  // A mere prefix of `title` must not match.
  EXPECT_EQ(find_key_span(text, "tit", fallback), fallback);
}

} // namespace
} // namespace zarvo::site
