// The HTML writer: whole lists, single events with a fresh writer each, and
// the escaping of URLs.
#include "lib/commonmark/html.h"
#include "lib/commonmark/parse.h"

#include <gtest/gtest.h>

namespace commonmark {
namespace {

// Uses one writer for the whole list, so it serves as the reference result for one_by_one.
std::string whole(const std::vector<Event> &events) {
  std::string html;
  write_html(html, events);
  return html;
}

// Each event gets a new writer on the same string, so nothing but the output written so far passes
// from one event to the next.
std::string one_by_one(const std::vector<Event> &events) {
  std::string html;
  for (const Event &e : events)
    HtmlWriter(html).write(e);
  return html;
}

// Everything but image descriptions and footnote numbers is written from
// the event alone, so writing event by event gives the same HTML.
TEST(HtmlWriter, SingleEventsNeedNoWriterState) {
  // These documents leave out images and footnotes, whose output depends on earlier events.
  const char *documents[] = {
      "# Title\n\n- a\n- b\n  - c\n\n> quote\n\n1. x\n\n2. y\n",
      "| a | b |\n|:-|-:|\n| *1* | 2 |\n\n```c\nint x;\n```\n",
      "- [x] done\n- [ ] ~~gone~~\n\ntext $x$ and <b>html</b>\n\n<div>\nblock\n</div>\n",
      "[link](/u \"t\") `code`  \nbreak\n\n***\n",
  };
  for (const char *markdown : documents) {
    auto events = parse(markdown, Options::all());
    EXPECT_EQ(one_by_one(events), whole(events)) << markdown;
  }
}

// The events are built by hand, without the parser. The closing event made from the cell must keep
// in_head, or the end would be written as "</td>".
TEST(HtmlWriter, CellsAndTightParagraphsAlone) {
  Event cell = Event::open(Tag::table_cell, {});
  cell.in_head = true;
  cell.alignment = Alignment::right;
  std::string html;
  HtmlWriter(html).write(cell);
  HtmlWriter(html).write(Event::close(cell));
  EXPECT_EQ(html, "<th style=\"text-align: right\"></th>\n");

  Event paragraph = Event::open(Tag::paragraph, {});
  paragraph.tight = true;
  html.clear();
  HtmlWriter(html).write(paragraph);
  HtmlWriter(html).write(Event::leaf(Kind::text, "a", {}));
  HtmlWriter(html).write(Event::close(paragraph));
  EXPECT_EQ(html, "a");
}

// The quote in the id is escaped while both kinds of raw HTML come out unchanged.
TEST(HtmlWriter, HeadingIdAndRawHtml) {
  Event heading = Event::open(Tag::heading, {});
  heading.level = 2;
  heading.id = "a\"b";
  std::vector<Event> events{heading, Event::leaf(Kind::inline_html, "<i>x</i>", {}),
                            Event::close(heading),
                            Event::leaf(Kind::html, "<div class=\"x\">\n", {})};
  EXPECT_EQ(whole(events), "<h2 id=\"a&quot;b\"><i>x</i></h2>\n<div class=\"x\">\n");
}

// The inner link and image leave only their texts "d" and "f"; their destinations vanish, and the
// title follows the alt text.
TEST(HtmlWriter, ImageDescriptionIsPlainAltText) {
  EXPECT_EQ(whole(parse("![a *b* `c` [d](/e) ![f](/g)](/h \"T\")")),
            "<p><img src=\"/h\" alt=\"a b c d f\" title=\"T\" /></p>\n");
}

// Non-ASCII characters are encoded byte by byte, so the two UTF-8 bytes of one letter give two
// escapes.
TEST(HtmlWriter, EscapesUrls) {
  struct Case {
    const char *url;
    const char *href;
  } cases[] = {
      {"/a b", "/a%20b"},
      {"/\xC3\xA4", "/%C3%A4"},
      {"/%20x", "/%20x"},
      {"/?a=1&b='2'", "/?a=1&amp;b=&#x27;2&#x27;"},
      {"[\\]`\"<>", "%5B%5C%5D%60%22%3C%3E"},
  };
  for (const Case &c : cases) {
    std::string out;
    escape_href(out, c.url);
    EXPECT_EQ(out, c.href) << c.url;
  }
}

} // namespace
} // namespace commonmark
