/*
 * Tests the line rules for directives and code fences, and the raw HTML ranges taken from a plain
 * parse. The directive cases pin the exact bytes that open or close a block, as a single blank or
 * missing colon changes the answer. The HTML cases run the real parser on short texts and then
 * check the ranges by count and by position.
 */
#include "src/markdown/directive/line.h"

#include "src/markdown/directive/raw_html_ranges.h"

#include <gtest/gtest.h>

namespace zarvo::markdown {
namespace {

TEST(DirectiveLines, AreClassifiedByTheirColonsAndWhatFollows) {
  // The colons are counted whatever the kind, so even a line classed as other expects its number.
  // A leading space gives 0, because counting starts at the first byte.
  const struct {
    std::string_view line;
    DirectiveClassification expected;
  } cases[] = {
      {":::picture", {3, DirectiveKind::picture}},
      {":::::picture", {5, DirectiveKind::picture}},
      {"::picture", {2, DirectiveKind::other}},
      {" :::picture", {0, DirectiveKind::other}},
      {":::picture ", {3, DirectiveKind::other}},
      {":::picture\r", {3, DirectiveKind::other}},
      {":::pictures", {3, DirectiveKind::other}},
      {":::render[", {3, DirectiveKind::render}},
      {":::component[note]", {3, DirectiveKind::component}},
      {":::component[note", {3, DirectiveKind::other}},
      {":::component[note] ", {3, DirectiveKind::other}},
      {":::component[]", {3, DirectiveKind::component}},
      {":::component[", {3, DirectiveKind::other}},
      {"", {0, DirectiveKind::other}},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(classify_directive_line(c.line), c.expected) << c.line;
  }
}

TEST(DirectiveLines, OnlyAPictureLineOpensAPictureParagraph) {
  EXPECT_TRUE(is_directive_line(":::picture\r\nalt = 'x'\n"));
  EXPECT_TRUE(is_directive_line(":::picture"));
  EXPECT_FALSE(is_directive_line(":::render[x]\n"));
  EXPECT_FALSE(is_directive_line(""));
  // Only the first line is looked at; a picture line further down does not count.
  EXPECT_FALSE(is_directive_line("text\n:::picture\n"));
}

TEST(DirectiveLines, CutThePictureBodyBetweenItsFences) {
  const std::string_view opening = ":::picture\nalt = 'A'\n";
  // Four colons close a block that three opened.
  const std::string block = std::string(opening) + "::::\n";
  const auto body = split_directive_lines(block);
  ASSERT_TRUE(body);
  EXPECT_EQ(body->text, "alt = 'A'\n");
  // The opening line has ten bytes and a line feed, so the body starts at 11.
  EXPECT_EQ(body->offset, 11u);
  EXPECT_TRUE(split_directive_lines(std::string(opening) + ":::  \n"));
  // The body is present but empty here, and the closing line needs no line feed.
  EXPECT_EQ(split_directive_lines(":::picture\n:::")->text, "");
  // These fail in turn by too few colons, by text after the run, and by a space that leaves no
  // colon at the first byte.
  for (std::string_view last : {"::\n", "::: x\n", " :::\n"}) {
    EXPECT_FALSE(split_directive_lines(std::string(opening) + std::string(last))) << last;
  }
  EXPECT_FALSE(split_directive_lines(":::picture\n"));
  EXPECT_FALSE(split_directive_lines("::::picture\nalt = 'A'\n:::\n"));
}

TEST(CodeFences, CloseOnlyWithTheSameCharacterAndALongEnoughRun) {
  EXPECT_EQ(match_closing_code_fence("```", '`'), (ClosingFence{true, 3}));
  EXPECT_EQ(match_closing_code_fence("   ````", '`'), (ClosingFence{true, 4}));
  // Four spaces are too many, so the run is not even counted. In the next case the run of 3 is
  // counted, but the text after it keeps the line from closing a fence.
  EXPECT_EQ(match_closing_code_fence("    ```", '`'), (ClosingFence{false, 0}));
  EXPECT_EQ(match_closing_code_fence("``` x", '`'), (ClosingFence{false, 3}));
  EXPECT_EQ(match_closing_code_fence("```", '~'), (ClosingFence{false, 0}));
  EXPECT_EQ(match_closing_code_fence("   ", '`'), (ClosingFence{false, 0}));
}

TEST(RawHtmlRanges, CoverHtmlBlocksAndInlineTags) {
  // The blank line ends the HTML block that "<div>" began, so the tags in the last paragraph are
  // inline. That makes three ranges: the block and the two tags.
  const std::string text = "<div>\n:::render[x]\n</div>\n\na <b>bold</b>\n";
  const auto ranges = collect_raw_html_ranges(parse_plain_markdown(text));
  ASSERT_EQ(ranges.size(), 3u);
  // The render line starts after the six bytes of "<div>" and its line feed and has twelve bytes,
  // hence 6 to 18.
  EXPECT_TRUE(is_covered_by_raw_html(ranges, 6, 18));
  EXPECT_TRUE(is_inside_raw_html(ranges, text.find("<b>") + 1));
  EXPECT_FALSE(is_inside_raw_html(ranges, text.find("bold")));
  // The paragraph begins before its first tag, so no single range covers it.
  EXPECT_FALSE(is_covered_by_raw_html(ranges, text.find("a <b>"), text.size()));
}

// Raw HTML needs a '<', and one at the first or last byte counts as well.
TEST(RawHtmlRanges, StartAtAnAngleBracket) {
  const struct {
    std::string_view text;
    // In "a < b" a space follows the angle bracket, so CommonMark reads no tag there.
    std::size_t ranges;
  } cases[] = {{"", 0}, {"no markup > here", 0}, {"a < b", 0}, {"<br/> text", 1}, {"text <b>", 1}};
  for (const auto &c : cases) {
    EXPECT_EQ(collect_raw_html_ranges(parse_plain_markdown(c.text)).size(), c.ranges) << c.text;
  }
}

// The scanners' parse is made only for a text that may hold a directive;
// then it is the plain parse, whatever else the text holds.
TEST(ParseForDirectives, ParsesOnlyTextsWithDirectiveMarks) {
  // Near misses: two colons are not enough, and "render" needs both the colon before it and the
  // bracket after it.
  for (std::string_view text : {"", "<b>tag</b> :: render[x]\n", "a:render x\n"}) {
    EXPECT_TRUE(parse_for_directives(text).empty()) << text;
  }
  // Each text holds one "<i>" that must be found. With math switched on, the dollar signs in the
  // last text would hide it, so this also shows that no extension is active.
  for (std::string_view text : {"a ::: b <i>\n", "x :render[p]`y` <i>\n", "$<i>$ :::"}) {
    const EventList events = parse_for_directives(text);
    EXPECT_EQ(events.size(), parse_plain_markdown(text).size()) << text;
    EXPECT_EQ(collect_raw_html_ranges(events).size(), 1u) << text;
  }
}

} // namespace
} // namespace zarvo::markdown
