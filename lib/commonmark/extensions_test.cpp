// The extensions: tables, strikethrough, task lists, footnotes and math,
// each switched on alone and checked through the HTML writer.
#include "lib/commonmark/html.h"
#include "lib/commonmark/parse.h"

#include <gtest/gtest.h>

namespace commonmark {
namespace {

// One input document and the exact HTML it must give. Both point at string literals, and an input
// ends at its first NUL because it reaches the parser through a `const char *`.
struct Case {
  const char *markdown;
  const char *html;
};

// The event list is a temporary that lives until write_html returns, so the span over it stays
// valid while the writer runs.
std::string render(std::string_view markdown, const Options &options) {
  std::string html;
  write_html(html, parse(markdown, options));
  return html;
}

// EXPECT_EQ rather than ASSERT_EQ lets the later cases run after one fails. The markdown is
// printed with a failure because the HTML alone may not show which case it was.
void check(const Options &options, std::initializer_list<Case> cases) {
  for (const Case &c : cases)
    EXPECT_EQ(render(c.markdown, options), c.html) << c.markdown;
}

// The header row fixes the number of columns: a short body row is filled up with empty cells, and
// the surplus z of "x|y|z" under two headers is dropped. An escaped pipe does not split a cell,
// even inside a code span. A paragraph line above the header stays a paragraph, a block quote ends
// the table, and a table without body rows writes no tbody.
TEST(Extensions, Tables) {
  Options o;
  o.tables = true;
  check(o, {
               {"| a | b | c |\n|:--|:-:|--:|\n| 1 | 2 |\n",
                "<table>\n<thead>\n<tr>\n<th style=\"text-align: left\">a</th>\n"
                "<th style=\"text-align: center\">b</th>\n<th style=\"text-align: right\">c</th>\n"
                "</tr>\n</thead>\n<tbody>\n<tr>\n<td style=\"text-align: left\">1</td>\n"
                "<td style=\"text-align: center\">2</td>\n<td style=\"text-align: right\"></td>\n"
                "</tr>\n</tbody>\n</table>\n"},
               {"a|b\n-|-\nx|y|z\n", "<table>\n<thead>\n<tr>\n<th>a</th>\n<th>b</th>\n</tr>\n"
                                     "</thead>\n<tbody>\n<tr>\n<td>x</td>\n<td>y</td>\n</tr>\n"
                                     "</tbody>\n</table>\n"},
               {"| `a\\|b` | \\| |\n|---|---|\n",
                "<table>\n<thead>\n<tr>\n<th><code>a|b</code></th>\n<th>|</th>\n</tr>\n"
                "</thead>\n</table>\n"},
               {"Intro\n| a |\n| - |\n| *1* |\n\nafter\n",
                "<p>Intro</p>\n<table>\n<thead>\n<tr>\n<th>a</th>\n</tr>\n</thead>\n<tbody>\n"
                "<tr>\n<td><em>1</em></td>\n</tr>\n</tbody>\n</table>\n<p>after</p>\n"},
               {"| a |\n| - |\n> q\n", "<table>\n<thead>\n<tr>\n<th>a</th>\n</tr>\n</thead>\n"
                                       "</table>\n<blockquote>\n<p>q</p>\n</blockquote>\n"},
               // No table: cell counts differ, or the delimiter row has no pipe.
               {"| a | b |\n| - |\n", "<p>| a | b |\n| - |</p>\n"},
               {"| a |\n---\n", "<h2>| a |</h2>\n"},
           });
  // Default options leave tables off, so a valid table source comes out as a paragraph with its
  // line break.
  check(Options{}, {{"| a |\n| - |\n", "<p>| a |\n| - |</p>\n"}});
}

// One or two tildes both give del, but opener and closer must be of the same length. Other inline
// markup still works inside, as the nested emphasis shows.
TEST(Extensions, Strikethrough) {
  Options o;
  o.strikethrough = true;
  check(o, {
               {"~~a~~ ~b~", "<p><del>a</del> <del>b</del></p>\n"},
               // Runs of three, unequal runs and runs between spaces stay text.
               {"x ~~~a~~~ ~~a~ b", "<p>x ~~~a~~~ ~~a~ b</p>\n"},
               {"a ~~ b ~~ c", "<p>a ~~ b ~~ c</p>\n"},
               {"~~*a*~~", "<p><del><em>a</em></del></p>\n"},
           });
  check(Options{}, {{"~~a~~", "<p>~~a~~</p>\n"}});
}

// The space after the marker is consumed with it, so the text follows the input tag directly. In a
// loose item the checkbox goes inside the first paragraph, and an item holding nothing but the
// marker still gets one.
TEST(Extensions, TaskLists) {
  Options o;
  o.task_lists = true;
  check(o, {
               {"- [ ] a\n- [x] b\n- [X] c\n",
                "<ul>\n<li><input disabled=\"\" type=\"checkbox\" />a</li>\n"
                "<li><input disabled=\"\" type=\"checkbox\" checked=\"\" />b</li>\n"
                "<li><input disabled=\"\" type=\"checkbox\" checked=\"\" />c</li>\n</ul>\n"},
               {"- [ ]\n", "<ul>\n<li><input disabled=\"\" type=\"checkbox\" /></li>\n</ul>\n"},
               {"1. [x] a\n\n   more\n",
                "<ol>\n<li>\n<p><input disabled=\"\" type=\"checkbox\" checked=\"\" />a</p>\n"
                "<p>more</p>\n</li>\n</ol>\n"},
               // Not markers: no space after, not at the item's start, outside a list.
               {"- [x]b\n- a [ ] b\n", "<ul>\n<li>[x]b</li>\n<li>a [ ] b</li>\n</ul>\n"},
               {"[ ] a\n", "<p>[ ] a</p>\n"},
           });
  check(Options{}, {{"- [ ] a\n", "<ul>\n<li>[ ] a</li>\n</ul>\n"}});
}

// Definitions are written where they stand in the source, while numbers come from first use. With
// "[^b] [^a] [^b]", b takes 1, a takes 2 and the second b finds 1 again, so the definitions of a
// and b below are labelled 2 and 1. A reference works inside link text but not in a code span, and
// an empty definition still writes its div.
TEST(Extensions, Footnotes) {
  Options o;
  o.footnotes = true;
  check(o, {
               {"A[^n].\n\n[^n]: The *note*.\n\n    More.\n",
                "<p>A<sup class=\"footnote-reference\"><a href=\"#n\">1</a></sup>.</p>\n"
                "<div class=\"footnote-definition\" id=\"n\"><sup "
                "class=\"footnote-definition-label\">1</sup>\n<p>The <em>note</em>.</p>\n"
                "<p>More.</p>\n</div>\n"},
               // Undefined labels, and labels differing in case, stay text.
               {"[^x] [^A]\n\n[^a]: d\n",
                "<p>[^x] [^A]</p>\n<div class=\"footnote-definition\" id=\"a\"><sup "
                "class=\"footnote-definition-label\">1</sup>\n<p>d</p>\n</div>\n"},
               // Numbers follow first appearance, reference or definition.
               {"[^b] [^a] [^b]\n\n[^a]: x\n[^b]: y\n",
                "<p><sup class=\"footnote-reference\"><a href=\"#b\">1</a></sup> <sup "
                "class=\"footnote-reference\"><a href=\"#a\">2</a></sup> <sup "
                "class=\"footnote-reference\"><a href=\"#b\">1</a></sup></p>\n"
                "<div class=\"footnote-definition\" id=\"a\"><sup "
                "class=\"footnote-definition-label\">2</sup>\n<p>x</p>\n</div>\n"
                "<div class=\"footnote-definition\" id=\"b\"><sup "
                "class=\"footnote-definition-label\">1</sup>\n<p>y</p>\n</div>\n"},
               {"[a [^n]](/u) `[^n]`\n\n[^n]:\n",
                "<p><a href=\"/u\">a <sup class=\"footnote-reference\"><a href=\"#n\">1</a></sup>"
                "</a> <code>[^n]</code></p>\n<div class=\"footnote-definition\" id=\"n\"><sup "
                "class=\"footnote-definition-label\">1</sup>\n</div>\n"},
               // After "!", a defined label is still a reference; an undefined
               // one stays text, as does an image's description.
               {"Wow![^n] ![^x] ![^n](/i.png)\n\n[^n]: note\n",
                "<p>Wow!<sup class=\"footnote-reference\"><a href=\"#n\">1</a></sup> ![^x] "
                "!<sup class=\"footnote-reference\"><a href=\"#n\">1</a></sup>(/i.png)</p>\n"
                "<div class=\"footnote-definition\" id=\"n\"><sup "
                "class=\"footnote-definition-label\">1</sup>\n<p>note</p>\n</div>\n"},
           });
  // A line of spaces in a definition's code keeps those past the
  // definition's width and the code's indentation.
  check(o, {{"[^n]: a\n\n        x\n           \n        y\n",
             "<div class=\"footnote-definition\" id=\"n\"><sup "
             "class=\"footnote-definition-label\">1</sup>\n<p>a</p>\n"
             "<pre><code>x\n   \ny\n</code></pre>\n</div>\n"}});
  // Without the extension, "[^a]: x" is a link reference definition.
  check(Options{}, {{"[^a]\n\n[^a]: /x\n", "<p><a href=\"/x\">^a</a></p>\n"}});
}

// Events 0, 1 and 3 are the paragraph's start, its text "x" and its end, which puts the reference
// at 2 and the definition at 4.
TEST(Extensions, FootnoteEventsCarryLabelsAndRanges) {
  Options o;
  o.footnotes = true;
  auto events = parse("x[^long-label]\n\n[^long-label]: y\n", o);
  // The kind is asserted before the fields are compared, so a shifted event list stops here and
  // does not fail on unrelated fields.
  ASSERT_EQ(events[2].kind, Kind::footnote_reference);
  EXPECT_EQ(events[2].text, "long-label");
  // Ranges are half-open byte offsets that take in the brackets: x is byte 0, and the 13 bytes of
  // "[^long-label]" run from 1 to 14.
  EXPECT_EQ(events[2].range, (Range{1, 14}));
  ASSERT_TRUE(events[4].is_start(Tag::footnote_definition));
  EXPECT_EQ(events[4].text, "long-label");
  // Two line endings fill bytes 14 and 15, so the definition starts at 16. Its 17 bytes, final
  // newline included, end at 33.
  EXPECT_EQ(events[4].range, (Range{16, 33}));

  // The "!" does not start an image here, so it joins the text before it: "a!" is one event over 0
  // to 2, and the reference starts at the bracket.
  auto after_bang = parse("a![^n]\n\n[^n]: y\n", o);
  ASSERT_EQ(after_bang[1].kind, Kind::text);
  EXPECT_EQ(after_bang[1].range, (Range{0, 2}));
  ASSERT_EQ(after_bang[2].kind, Kind::footnote_reference);
  EXPECT_EQ(after_bang[2].range, (Range{2, 6}));
}

// In "$5 and $10" the second dollar follows a space and precedes a digit, so it cannot close and
// both stay text. An escaped dollar opens nothing, backticks inside math are plain source, and
// display math may cross a line ending. A run of three dollars is no delimiter.
TEST(Extensions, Math) {
  Options o;
  o.math = true;
  check(
      o,
      {
          {"$a<b$ and $$\\sum_i x$$", "<p><span class=\"math math-inline\">a&lt;b</span> and <span "
                                      "class=\"math math-display\">\\sum_i x</span></p>\n"},
          // A closer must follow no space and precede no digit; an opener
          // must precede no space.
          {"$5 and $10", "<p>$5 and $10</p>\n"},
          {"$ a$ b", "<p>$ a$ b</p>\n"},
          {"b $a $", "<p>b $a $</p>\n"},
          {"\\$a$ `$b$` $c `d` e$",
           "<p>$a$ <code>$b$</code> <span class=\"math math-inline\">c `d` e</span></p>\n"},
          {"$$a\nb$$ $$$x$$$", "<p><span class=\"math math-display\">a\nb</span> $$$x$$$</p>\n"},
      });
  // With math off, dollars are ordinary text.
  check(Options{}, {{"$a$", "<p>$a$</p>\n"}});
}

// The text of a math event is the source between the dollars with its backslashes kept, while the
// range covers the dollars too.
TEST(Extensions, MathEventsCarryTexSource) {
  Options o;
  o.math = true;
  auto events = parse("x $\\alpha$ $$\\beta$$", o);
  // The six events are the paragraph's start and end, the text "x ", the two formulas and the
  // space between them. The count is asserted first because the indexes below depend on it.
  ASSERT_EQ(events.size(), 6u);
  EXPECT_EQ(events[2].kind, Kind::inline_math);
  EXPECT_EQ(events[2].text, "\\alpha");
  // The opening dollar is byte 2, "\alpha" takes 3 to 8 and the closing dollar is 9, so the range
  // ends at 10.
  EXPECT_EQ(events[2].range, (Range{2, 10}));
  EXPECT_EQ(events[4].kind, Kind::display_math);
  EXPECT_EQ(events[4].text, "\\beta");
  EXPECT_EQ(events[4].range, (Range{11, 20}));
}

} // namespace
} // namespace commonmark
