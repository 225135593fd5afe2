/*
 * Tests the request scanner through testing::scan_requests, which takes the bare text. The cases
 * check which requests are found, the exact bytes their ranges cover, what hides a request, and
 * the message and span of the first malformed one. Ranges are mostly compared as the text they cut
 * out, so an offset that is off by one shows up as a wrong string.
 */
#include "src/markdown/renderer_request/scan.h"

#include "src/markdown/testing/parse.h"

#include <gtest/gtest.h>

namespace zarvo::markdown {
namespace {

// Ranges are half open, so the length is simply end minus start.
std::string_view cut(std::string_view text, SourceRange range) {
  return text.substr(range.start, range.end - range.start);
}

TEST(ScanRendererRequests, FindsBlockAndInlineRequestsInOrder) {
  const std::string text = "Intro :render[tex]`x^2` done.\n\n"
                           ":::render[mermaid output=\"resource\"]\ngraph\n  a-->b\n:::\nafter\n";
  auto found = testing::scan_requests(text);
  // Must stop the test on failure, because the lines below dereference the result.
  ASSERT_TRUE(found) << found.error().message;
  ASSERT_EQ(found->size(), 2u);
  const RawRendererRequest &inline_request = (*found)[0];
  EXPECT_FALSE(inline_request.block);
  EXPECT_EQ(inline_request.header.profile, "tex");
  EXPECT_EQ(cut(text, inline_request.body), "x^2");
  EXPECT_EQ(text.substr(inline_request.start, inline_request.end - inline_request.start),
            ":render[tex]`x^2`");
  const RawRendererRequest &block = (*found)[1];
  EXPECT_TRUE(block.block);
  EXPECT_EQ(block.header.profile, "mermaid");
  EXPECT_EQ(cut(text, block.header_range), "mermaid output=\"resource\"");
  EXPECT_EQ(cut(text, block.body), "graph\n  a-->b");
  EXPECT_EQ(text.substr(block.end), "after\n");
}

// The opening line is 13 bytes long, so the closing line starts at 13 and the body is {13, 13}.
// The fence of four colons also shows that a longer run closes a block opened with three.
TEST(ScanRendererRequests, AnEmptyBlockBodyStandsAtTheClosingLine) {
  const std::string text = ":::render[x]\n::::\n";
  auto found = testing::scan_requests(text);
  ASSERT_TRUE(found);
  ASSERT_EQ(found->size(), 1u);
  EXPECT_EQ((*found)[0].body, (SourceRange{13, 13}));
  EXPECT_EQ((*found)[0].end, text.size());
}

// Each text hides its request in a different way: both kinds of fence, indentation, a code span, a
// backslash, a doubled colon, a raw HTML block, and a word that merely begins like the mark.
TEST(ScanRendererRequests, LeavesCodeEscapesAndRawHtmlAlone) {
  for (std::string_view text : {
           "```\n:::render[x]\n```\n",
           "~~~~\n:render[x]`a`\n~~~~\n",
           "    :render[x]`a`\n",
           "`:render[x]`a`` is code\n",
           "\\:render[x]`a` is escaped\n",
           "::render[x]`a` has two colons\n",
           "<div>\n:render[x]`a`\n</div>\n",
           "plain :rendering text\n",
       }) {
    auto found = testing::scan_requests(text);
    ASSERT_TRUE(found) << text;
    EXPECT_TRUE(found->empty()) << text;
  }
  // Two backslashes escape each other, not the colon.
  EXPECT_EQ(testing::scan_requests("\\\\:render[x]`a`\n")->size(), 1u);
}

TEST(ScanRendererRequests, ReportsTheFirstMalformedRequest) {
  // `span` is the source text the error should cover. An unclosed block reaches to the end of the
  // text, a missing body stops right after the "]", and the others run to the end of the line.
  struct Case {
    std::string_view text;
    std::string_view message;
    std::string_view span;
  } cases[] = {
      {":::render[x\nbody\n:::\n", "Markdown renderer directive is missing its closing ]",
       ":::render[x"},
      {":::render[x] y\nbody\n:::\n",
       "Markdown renderer directive header must end before the line break", ":::render[x] y"},
      {":::render[x]\nbody\n", "Markdown renderer directive is missing its closing colon fence",
       ":::render[x]\nbody\n"},
      {"a :render[x b\n", "inline Markdown renderer request is missing its closing ]",
       ":render[x b"},
      {"a :render[x] b\n", "inline Markdown renderer request must use a backtick-delimited body",
       ":render[x]"},
      {"a :render[x]``b` c\n",
       "inline Markdown renderer request is missing its closing backtick delimiter",
       ":render[x]``b` c"},
  };
  for (const Case &c : cases) {
    auto found = testing::scan_requests(c.text);
    ASSERT_FALSE(found) << c.text;
    EXPECT_EQ(found.error().message, c.message) << c.text;
    EXPECT_EQ(cut(c.text, found.error().span), c.span) << c.text;
  }
}

// Lines without ":render[" are passed over, yet still open and close code
// fences; the mark alone, at the very end, is already malformed.
TEST(ScanRendererRequests, LooksForRequestsOnlyWhereTheirMarkStands) {
  // The mark is matched with its case and within one line. Backticks inside a tilde fence open
  // nothing, an unclosed fence hides all that follows, and the blank line after "<div>" ends the
  // raw HTML, so the block below it counts.
  struct Case {
    std::string_view text;
    std::size_t requests;
  } found_cases[] = {
      {"", 0},
      {"render[x]`a` : render[x]`a` :Render[x]`a`\n", 0},
      {":render\n[x]`a`\n", 0},
      {"a\n:render[x]`a`", 1},
      {"~~~\n```\n~~~\n:render[x]`a`\n", 1},
      {"```\ntext\n:::render[x]\n:::\n", 0},
      {"<div>\ntext\n\n:::render[x]\n:::\n", 1},
  };
  for (const Case &c : found_cases) {
    auto found = testing::scan_requests(c.text);
    ASSERT_TRUE(found) << c.text;
    EXPECT_EQ(found->size(), c.requests) << c.text;
  }
  // Nothing follows the bracket here, so the header search starts at the very end of the text and
  // must fail without reading past it.
  for (std::string_view text : {":render[", "text\n:::render["}) {
    EXPECT_FALSE(testing::scan_requests(text)) << text;
  }
}

} // namespace
} // namespace zarvo::markdown
