/*
 * Runs short Markdown texts through both parses and the analysis, then checks words, minutes,
 * search sections, requests and errors. Two helpers near the top carry this: `analyze` hands back
 * the raw result, so that a test can inspect a failure, and `analyse` unwraps it where success is
 * expected. The inputs hold scopes, request checks and heading fragments by pointer or span, so
 * each test keeps those objects as locals that outlive the calls.
 */
#include "src/markdown/analysis/analysis.h"

#include "src/markdown/directive/raw_html_ranges.h"
#include "src/markdown/testing/fake_scope.h"

#include <gtest/gtest.h>

namespace zarvo::markdown {
namespace {

// The pointers stay null here, so fence languages go unchecked, and a test that needs a scope or
// request checks sets its own.
AnalysisInputs inputs(std::uint64_t rate = 200, bool sections = true) {
  AnalysisInputs in;
  in.features = {true, true, true, true, config::MathMode::mathml};
  in.words_per_minute = rate;
  in.collect_sections = sections;
  return in;
}

// The analysis over the text's two parses, as page preparation makes them.
std::expected<MarkdownAnalysis, MarkdownError> analyze(std::string_view text,
                                                       const AnalysisInputs &in) {
  // The event parse follows the page's features while the raw HTML ranges come from the plain
  // parse, so the two may read the same bytes differently.
  return analyze_page_markdown(text, collect_markdown_events(text, in.features),
                               collect_raw_html_ranges(parse_plain_markdown(text)), in);
}

MarkdownAnalysis analyse(std::string_view text, const AnalysisInputs &in = inputs()) {
  auto analysis = analyze(text, in);
  EXPECT_TRUE(analysis) << (analysis ? "" : error_text(analysis.error()));
  // EXPECT_TRUE does not stop the test, so a failure yields an empty analysis and the caller's
  // comparisons still run without reading a missing value.
  return analysis.value_or(MarkdownAnalysis{});
}

std::string words(std::size_t n) {
  std::string text;
  for (std::size_t i = 0; i < n; ++i) {
    text += "word ";
  }
  return text;
}

TEST(Analysis, ReadingTimeRoundsUpAtTheLocaleRate) {
  // 201 words at 200 a minute give 1 with a remainder of 1, hence 2 minutes. An empty text gives 0
  // minutes, which is not the same as no value.
  const struct {
    std::size_t words;
    std::uint64_t minutes;
  } cases[] = {{0, 0}, {1, 1}, {200, 1}, {201, 2}, {400, 2}};
  for (const auto &c : cases) {
    const MarkdownAnalysis analysis = analyse(words(c.words));
    EXPECT_EQ(analysis.word_count, c.words);
    EXPECT_EQ(analysis.reading_time, c.minutes) << c.words;
  }
  // A rate of 0 must be caught before the division, and leaves the time absent.
  EXPECT_EQ(analyse("", inputs(0)).reading_time, std::nullopt);
}

TEST(Analysis, CountsTheWordsReadersRead) {
  // Fenced and indented code add nothing, but inline code counts as prose.
  EXPECT_EQ(analyse("```\nnot counted here\n```\n\n    nor here\n\n`inline` counts\n").word_count,
            2u);
  EXPECT_EQ(analyse("$x + y$ and\n\n$$z$$\n").word_count, 1u);
  EXPECT_EQ(analyse("![alt text](a.png) [link text](https://example.org/not/counted)\n").word_count,
            4u);
  // Tags and the footnote's label are left out: raw, html, x, the, note.
  EXPECT_EQ(analyse("<p>raw <b>html</b></p>\n\nx[^n]\n\n[^n]: the note\n").word_count, 5u);
  // Soft breaks, hard breaks and list items must each separate words, or "one" and "two" would
  // merge.
  EXPECT_EQ(analyse("one\ntwo\\\nthree\n\n- four\n- five\n").word_count, 5u);
}

TEST(Analysis, CutsSearchSectionsAtHeadings) {
  // Two ids for three headings: they are handed out in document order, and "Third" is left without
  // one.
  const std::vector<std::string> fragments{"first", "second"};
  AnalysisInputs in = inputs();
  in.heading_fragments = fragments;
  const MarkdownAnalysis analysis = analyse(
      "Opening paragraph.\n\n# First\n\n```\ncode kept\n```\n\n$a^2$\n\n## Second\n## Third\n", in);
  EXPECT_EQ(analysis.sections, (std::vector<SearchSection>{{std::nullopt, "Opening paragraph."},
                                                           {"first", "First\n\ncode kept\n\na^2"},
                                                           {"second", "Second"},
                                                           {std::nullopt, "Third"}}));
  // A heading inside a footnote definition opens no section; its text joins the section of "B".
  EXPECT_EQ(analyse("# A\n\nx[^n]\n\n# B\n\n[^n]: # Note\n").sections,
            (std::vector<SearchSection>{{std::nullopt, "A\n\nx"}, {std::nullopt, "B\n\nNote"}}));
  const MarkdownAnalysis no_sections = analyse("# A\n\ntext\n", inputs(200, false));
  EXPECT_TRUE(no_sections.sections.empty());
  // The count does not depend on sections being collected.
  EXPECT_EQ(no_sections.word_count, 2u);
}

TEST(Analysis, ReadsPicturesAsTheirAltTextAndCaption) {
  testing::FakeScope scope;
  scope.image("a.png", Dimensions{4, 3}).image("b.png", Dimensions{4, 3});
  AnalysisInputs in = inputs();
  in.asset_scope = &scope;
  const MarkdownAnalysis analysis =
      analyse("Intro.\n\n:::picture\nalt = 'Build graph'\nlight = 'asset:a.png'\ndark = "
              "'asset:b.png'\ncaption = 'The caption'\n:::\n",
              in);
  EXPECT_EQ(analysis.word_count, 5u);
  // A single newline joins alt text and caption, while a blank line sets the picture off from the
  // paragraph.
  EXPECT_EQ(analysis.sections,
            (std::vector<SearchSection>{{std::nullopt, "Intro.\n\nBuild graph\nThe caption"}}));
}

// Refuses the profile "bad"; gives every other request found as it is.
class FixedRequests final : public RendererRequestChecks {
public:
  std::expected<std::vector<RendererRequest>, DirectiveError>
  check_requests(std::span<const RawRendererRequest> found) const override {
    std::vector<RendererRequest> requests;
    for (const RawRendererRequest &raw : found) {
      // The first bad profile discards the requests gathered so far, and the error points at that
      // request's header.
      if (raw.header.profile == "bad") {
        return std::unexpected(
            DirectiveError{"renderer profile bad is not configured", raw.header_range});
      }
      requests.push_back({.profile = raw.header.profile, .span = {raw.start, raw.end}});
    }
    return requests;
  }
};

// Requests are looked for in the text as CommonMark without extensions
// reads it, whatever the page switches on: math around a tag leaves the tag
// raw HTML that hides a request, and a footnote definition's line stays a
// paragraph whose text shows one.
TEST(Analysis, LooksForRequestsInTheTextReadWithoutExtensions) {
  FixedRequests requests;
  AnalysisInputs in = inputs();
  in.features.math = config::MathMode::tex;
  in.requests = &requests;
  // In the first text the plain parse sees one tag whose attribute holds the request, so none is
  // found. In the second, "[^1]:" is ordinary text to it, so "<div>" is inline and the request
  // after it shows.
  const struct {
    std::string_view text;
    std::size_t requests;
  } cases[] = {
      {"$<b title=':render[x]`y`'>$\n", 0},
      {"Note[^1].\n\n[^1]: <div> :render[x]`y`\n", 1},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(analyse(c.text, in).requests.size(), c.requests) << c.text;
  }
}

TEST(Analysis, FailsAtTheFirstProblemInItsOrder) {
  FixedRequests requests;
  testing::FakeScope scope;
  AnalysisInputs in = inputs();
  in.requests = &requests;
  in.asset_scope = &scope;
  in.page_scope = &scope;

  EXPECT_EQ(analyse("text :render[diagram]`x`\n", in).requests.size(), 1u);
  // `variant` is the position of the expected alternative in MarkdownError, so reordering those
  // alternatives changes these numbers. The second and third texts each hold two problems, and the
  // earlier one in the text wins.
  const struct {
    std::string_view text;
    std::size_t variant;
  } cases[] = {
      {"[a](asset:gone.png)\n\n:::render[bad]\n:::\n", 7}, // requests come first
      {"$\\frac{a}$ [a](asset:gone.png)\n", 0},
      {"[a](asset:gone.png) text [^nope]\n", 1},
      {"[a](page:missing)\n", 2},
      {"![a](page:missing)\n", 2},
      {"text [^nope]\n", 4},
      {":::picture\nalt = 'x'\n", 6},
  };
  for (const auto &c : cases) {
    const auto analysis = analyze(c.text, in);
    // Must be an ASSERT, since error() may not be read from a successful result.
    ASSERT_FALSE(analysis) << c.text;
    EXPECT_EQ(analysis.error().index(), c.variant) << c.text;
  }
  // The formula that failed above passes in tex mode, so its check belongs to mathml.
  in.features.math = config::MathMode::tex;
  EXPECT_TRUE(analyze("$\\frac{a}$\n", in));
}

} // namespace
} // namespace zarvo::markdown
