/*
 * Pins the exact text of rendered reports, down to the padding, and the fields that locate_span
 * returns. Spans are built by hand from lines and columns through on_line, so no parser is
 * involved. Reports then go through make_report and render_report, with notes added in between
 * where a test needs them.
 */
#include "vexa/include/errors/report.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

// The byte offsets stay zero because rendering reads lines and columns and never the offsets.
Span on_line(std::uint32_t line, std::uint32_t start_col, std::uint32_t end_line,
             std::uint32_t end_col) {
  return Span{0, 0, line, start_col, end_line, end_col};
}

TEST(RenderReport, DrawsTheFiveLineExcerpt) {
  struct Case {
    const char *name;
    std::string source;
    Span span;
    std::string expected;
  };
  // The last line has a two-digit number and no final line feed, so it covers both the wider
  // gutter and the search that runs to the end of the source.
  const std::string ten_lines = "1\n2\n3\n4\n5\n6\n7\n8\n9\nten {{ x }}";
  // Every row shares the message and file name, so the expected texts differ just by position,
  // gutter, quoted line and carets. In the first row, zero-based column 9 prints as 10, and end
  // column 14 gives 14 - 9 = 5 carets.
  const Case cases[] = {
      {"example", "a\nb\n  {{ x | upper }}\n", on_line(3, 9, 3, 14),
       "error: M\n --> page:3:10\n  |\n3 |   {{ x | upper }}\n  |          ^^^^^"},
      {"two digit line pads by two", ten_lines, on_line(10, 4, 10, 6),
       "error: M\n  --> page:10:5\n   |\n10 | ten {{ x }}\n   |     ^^"},
      {"column zero", "x", on_line(1, 0, 1, 1), "error: M\n --> page:1:1\n  |\n1 | x\n  | ^"},
      {"tabs are copied", "\t\tx y", on_line(1, 4, 1, 5),
       "error: M\n --> page:1:5\n  |\n1 | \t\tx y\n  | \t\t  ^"},
      {"empty span gets one caret", "abc", on_line(1, 2, 1, 2),
       "error: M\n --> page:1:3\n  |\n1 | abc\n  |   ^"},
      {"multi-line span is marked on its first line only", "abcdef\nx", on_line(1, 3, 2, 1),
       "error: M\n --> page:1:4\n  |\n1 | abcdef\n  |    ^"},
      {"carriage return stays in the line", "ab\r\ncd", on_line(1, 1, 1, 2),
       "error: M\n --> page:1:2\n  |\n1 | ab\r\n  |  ^"},
      {"empty last line after final line feed", "ab\n", on_line(2, 0, 2, 0),
       "error: M\n --> page:2:1\n  |\n2 | \n  | ^"},
      {"one space per character before the span", "\xC3\xA9\xE2\x82\xAC x", on_line(1, 3, 1, 4),
       "error: M\n --> page:1:4\n  |\n1 | \xC3\xA9\xE2\x82\xAC x\n  |    ^"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(render_report(make_report("M", "page", c.source, c.span)), c.expected) << c.name;
}

TEST(RenderReport, NotesUseTheirOwnTemplate) {
  // The notes carry their own source and file name, so their line numbers refer to different texts
  // than the main span does.
  ReportError report = make_report("boom", "inner", "{{ x }}", on_line(1, 3, 1, 4));
  report.notes.push_back(Note{"called from", on_line(2, 0, 2, 3), "a\nb c", "outer"});
  report.notes.push_back(
      Note{"called from", on_line(12, 2, 12, 3), "\n\n\n\n\n\n\n\n\n\n\nxyz", "top"});
  EXPECT_EQ(render_report(report), "error: boom\n"
                                   " --> inner:1:4\n"
                                   "  |\n"
                                   "1 | {{ x }}\n"
                                   "  |    ^\n"
                                   "\n"
                                   "note: called from outer:2:1\n"
                                   "  |\n"
                                   "2 | b c\n"
                                   "  | ^^^\n"
                                   "\n"
                                   "note: called from top:12:3\n"
                                   "   |\n"
                                   "12 | xyz\n"
                                   "   |   ^");
}

TEST(LocateSpan, GivesLineColumnTextAndCarets) {
  const LocatedSpan located = locate_span("one\ntwo three\n", on_line(2, 4, 2, 9));
  EXPECT_EQ(located.line, 2u);
  // The column stays zero-based here; one is added when the position is printed.
  EXPECT_EQ(located.column, 4u);
  EXPECT_EQ(located.line_text, "two three");
  EXPECT_EQ(located.caret_line, "    ^^^^^");
}

} // namespace
} // namespace vexa
