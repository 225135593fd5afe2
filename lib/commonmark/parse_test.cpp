// The event list and its source ranges.
#include "lib/commonmark/html.h"
#include "lib/commonmark/parse.h"
#include "lib/commonmark/testing/describe.h"

#include <gtest/gtest.h>

namespace commonmark {
namespace {

using testing::describe;
using testing::describe_kinds;

struct RangeCase {
  const char *markdown;
  const char *events;
};

// Elements span their whole source; text spans exactly the bytes it came
// from, escapes and references included; touching text merges.
TEST(Parse, RangesOfElementsAndText) {
  const RangeCase cases[] = {
      {"a\\*b &amp; c", "<p>@0-12 'a*b & c'@0-12 </p>@0-12"},
      {"*em* **st**\n", "<p>@0-12 <em>@0-4 'em'@1-3 </em>@0-4 ' '@4-5 <strong>@5-11 'st'@7-9 "
                        "</strong>@5-11 </p>@0-12"},
      {"a  \nb\nc", "<p>@0-7 'a'@0-1 hard@1-4 'b'@4-5 soft@5-6 'c'@6-7 </p>@0-7"},
      {"# T #\n", "<h>@0-6 'T'@2-3 </h>@0-6"},
      {"Ti\n--\n", "<h>@0-6 'Ti'@0-2 </h>@0-6"},
      {"> q\n>\n", "<quote>@0-6 <p>@2-4 'q'@2-3 </p>@2-4 </quote>@0-6"},
      {"- a\n- b\n", "<list>@0-8 <item>@0-4 <p>@2-4 'a'@2-3 </p>@2-4 </item>@0-4 <item>@4-8 "
                     "<p>@6-8 'b'@6-7 </p>@6-8 </item>@4-8 </list>@0-8"},
      {"```x\na\nb\n```\n", "<code>@0-13 'a\nb\n'@5-9 </code>@0-13"},
      {"> ```\n> a\n> b\n", "<quote>@0-14 <code>@2-14 'a\n'@8-10 'b\n'@12-14 </code>@2-14 "
                            "</quote>@0-14"},
      {"    a\n\n    b\n\n", "<code>@0-13 'a\n\n'@4-7 'b\n'@11-13 </code>@0-13"},
      {"<div>\nx\n</div>\n", "<html>@0-15 html'<div>\nx\n</div>\n'@0-15 </html>@0-15"},
      {"[a](/u) <b>", "<p>@0-11 <a>@0-7 'a'@1-2 </a>@0-7 ' '@7-8 ihtml'<b>'@8-11 </p>@0-11"},
      {"`c` <http://x.y>", "<p>@0-16 code'c'@0-3 ' '@3-4 <a>@4-16 'http://x.y'@5-15 </a>@4-16 "
                           "</p>@0-16"},
      {"***\n", "rule@0-4"},
      {"[r]\n\n[r]: /u\n", "<p>@0-4 <a>@0-3 'r'@1-2 </a>@0-3 </p>@0-4"},
  };
  for (const RangeCase &c : cases)
    EXPECT_EQ(describe(parse(c.markdown)), c.events) << c.markdown;
}

TEST(Parse, WindowsLineEndingsKeepByteRanges) {
  EXPECT_EQ(describe(parse("a\r\nb\r\n\r\n```\r\nc\r\n```\r\n")),
            "<p>@0-6 'a'@0-1 soft@1-3 'b'@3-4 </p>@0-6 <code>@8-21 'c\n'@13-16 </code>@8-21");
}

TEST(Parse, LinkFieldsAndTypes) {
  auto events = parse("[a](/u 'T') [b][r] [r][] [r] <m@x.y>\n\n[r]: /ref \"R\"\n");
  std::vector<const Event *> links;
  for (const Event &e : events)
    if (e.is_start(Tag::link))
      links.push_back(&e);
  ASSERT_EQ(links.size(), 5u);
  EXPECT_EQ(links[0]->link_type, LinkType::inline_link);
  EXPECT_EQ(links[0]->destination, "/u");
  EXPECT_EQ(links[0]->title, "T");
  EXPECT_EQ(links[1]->link_type, LinkType::reference);
  EXPECT_EQ(links[1]->destination, "/ref");
  EXPECT_EQ(links[1]->title, "R");
  EXPECT_EQ(links[1]->id, "r");
  EXPECT_EQ(links[2]->link_type, LinkType::collapsed);
  EXPECT_EQ(links[3]->link_type, LinkType::shortcut);
  EXPECT_EQ(links[4]->link_type, LinkType::email);
  EXPECT_EQ(links[4]->destination, "mailto:m@x.y");
}

TEST(Parse, BlockFields) {
  auto events = parse("## H\n\n3. a\n4. b\n\n```rust ignore\nx\n```\n");
  EXPECT_EQ(events[0].level, 2);
  EXPECT_EQ(events[2].level, 2); // the end repeats it
  const Event &list = events[3];
  ASSERT_TRUE(list.is_start(Tag::list));
  EXPECT_TRUE(list.ordered);
  EXPECT_TRUE(list.tight);
  EXPECT_EQ(list.start_number, 3u);
  const Event &code = events[events.size() - 3];
  ASSERT_TRUE(code.is_start(Tag::code_block));
  EXPECT_TRUE(code.fenced);
  EXPECT_EQ(code.text, "rust ignore");
}

TEST(Parse, TightListParagraphsAreMarked) {
  auto tight = parse("- a\n- b\n");
  auto loose = parse("- a\n\n- b\n");
  EXPECT_TRUE(tight[2].is_start(Tag::paragraph));
  EXPECT_TRUE(tight[2].tight);
  EXPECT_TRUE(loose[2].is_start(Tag::paragraph));
  EXPECT_FALSE(loose[2].tight);
  EXPECT_FALSE(parse("a")[0].tight);
}

struct HtmlCase {
  const char *markdown;
  const char *html;
};

// A list item's lines lose only the item's own width, blank lines too; a
// code block inside then removes only its own indentation, so a line of
// spaces keeps those past both. Tabs count in columns, a partly used tab
// leaving its remaining columns as spaces.
TEST(Parse, WhitespaceOnlyCodeLinesInListItemsKeepTheirSpaces) {
  const HtmlCase cases[] = {
      // Indented code: the item takes 2 columns, the block 4, 3 remain.
      {"- a\n\n      x\n         \n      y",
       "<ul>\n<li>\n<p>a</p>\n<pre><code>x\n   \ny\n</code></pre>\n</li>\n</ul>\n"},
      // Fenced code: the fence's indentation alone is removed.
      {"* ```\n   ", "<ul>\n<li>\n<pre><code> \n</code></pre>\n</li>\n</ul>\n"},
      {"1. ```\n    ", "<ol>\n<li>\n<pre><code> \n</code></pre>\n</li>\n</ol>\n"},
      {"1. ```\n     a\n      \n   ```",
       "<ol>\n<li>\n<pre><code>  a\n   \n</code></pre>\n</li>\n</ol>\n"},
      {"- a\n\n   ```\n       \n   ```",
       "<ul>\n<li>\n<p>a</p>\n<pre><code>    \n</code></pre>\n</li>\n</ul>\n"},
      // A blank line narrower than the item is empty in the block.
      {"- ```\n \n  x\n  ```", "<ul>\n<li>\n<pre><code>\nx\n</code></pre>\n</li>\n</ul>\n"},
      // Tabs, whole and partly used by the item or the block.
      {"- a\n\n      x\n  \t\t\n      y",
       "<ul>\n<li>\n<p>a</p>\n<pre><code>x\n  \ny\n</code></pre>\n</li>\n</ul>\n"},
      {"-\tx\n\n\t    y\n\t\t \n\t    z",
       "<ul>\n<li>\n<p>x</p>\n<pre><code>y\n \nz\n</code></pre>\n</li>\n</ul>\n"},
      {"1. a\n\n\t   x\n\t\t\t\n\t   y",
       "<ol>\n<li>\n<p>a</p>\n<pre><code>x\n \t\ny\n</code></pre>\n</li>\n</ol>\n"},
      {"1. ```\n\t\t\n   ```", "<ol>\n<li>\n<pre><code> \t\n</code></pre>\n</li>\n</ol>\n"},
      // Nested: a list in a list, a list in a block quote, a quote in a list.
      {"- a\n  - b\n\n          x\n             \n          y",
       "<ul>\n<li>a\n<ul>\n<li>\n<p>b</p>\n<pre><code>  x\n     \n  y\n</code></pre>\n</li>\n"
       "</ul>\n</li>\n</ul>\n"},
      {"> - a\n>\n>       x\n>          \n>       y",
       "<blockquote>\n<ul>\n<li>\n<p>a</p>\n<pre><code>x\n   \ny\n</code></pre>\n</li>\n</ul>\n"
       "</blockquote>\n"},
      {"- >     x\n  >        \n  >     y",
       "<ul>\n<li>\n<blockquote>\n<pre><code>x\n   \ny\n</code></pre>\n</blockquote>\n</li>\n"
       "</ul>\n"},
      // Trailing lines of spaces are still no part of indented code.
      {"- a\n\n      x\n         \n         \n- b",
       "<ul>\n<li>\n<p>a</p>\n<pre><code>x\n</code></pre>\n</li>\n<li>\n<p>b</p>\n</li>\n</ul>\n"},
      // An HTML block keeps the spaces past the item as well.
      {"- <pre>\n\n       \n  </pre>", "<ul>\n<li>\n<pre>\n\n     \n</pre>\n</li>\n</ul>\n"},
      // An item that opened on a blank line ends at the next one, even one
      // indented past the item's width.
      {"-\n  \n  foo", "<ul>\n<li></li>\n</ul>\n<p>foo</p>\n"},
  };
  for (const HtmlCase &c : cases) {
    std::string html;
    write_html(html, parse(c.markdown));
    EXPECT_EQ(html, c.html) << ::testing::PrintToString(c.markdown);
  }
}

TEST(Parse, PlainModeHasNoRanges) {
  Options plain;
  plain.source_ranges = false;
  auto events = parse("*a* b\n\n- c\n", plain);
  EXPECT_EQ(describe_kinds(events), describe_kinds(parse("*a* b\n\n- c\n")));
  for (const Event &e : events)
    EXPECT_EQ(e.range, (Range{0, 0}));
}

TEST(Parse, NulBecomesReplacementCharacter) {
  std::string text("a\0b", 3);
  EXPECT_EQ(describe(parse(text)), "<p>@0-3 'a\xEF\xBF\xBD"
                                   "b'@0-3 </p>@0-3");
}

// The flanking rules see every ill-formed sequence as U+FFFD (a symbol),
// never as what an overlong form or an encoded surrogate would spell: an
// overlong space is not white space.
TEST(Parse, IllFormedUtf8FlanksLikeReplacementCharacter) {
  const std::string_view ill_formed[] = {"\xFF", "\xC0\xA0", "\xE0\x80\xA0", "\xED\xA0\x80",
                                         "\xF4\x90\x80\x80"};
  for (std::string_view bad : ill_formed) {
    for (std::string_view pattern : {"*@a*", "a*@x*", "*a@*b"}) {
      std::string text(pattern), replaced(pattern);
      const std::size_t at = text.find('@');
      text.replace(at, 1, bad);
      replaced.replace(at, 1, "\uFFFD");
      // The text keeps the bytes as they were; only the structure may not differ.
      std::string kinds = describe_kinds(parse(text));
      kinds.replace(kinds.find(bad), bad.size(), "\uFFFD");
      EXPECT_EQ(kinds, describe_kinds(parse(replaced))) << ::testing::PrintToString(text);
    }
  }
}

TEST(Parse, EmptyAndBlankDocumentsGiveNoEvents) {
  EXPECT_TRUE(parse("").empty());
  EXPECT_TRUE(parse("  \n\n\t\n").empty());
}

} // namespace
} // namespace commonmark
