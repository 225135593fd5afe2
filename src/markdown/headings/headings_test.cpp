/*
 * Checks heading text, anchor ids and level filtering on short Markdown snippets. The headings
 * helper runs the same two steps as a page, parsing and then collecting, so the expectations
 * depend on the parser's events as well as on the collector.
 */
#include "src/markdown/headings/headings.h"

#include <gtest/gtest.h>

namespace zarvo::markdown {
namespace {

// Footnotes must be enabled for the definition case in the uniqueness test, and math for the
// "$x^2$" case, which expects the formula to be absent from the heading text.
config::MarkdownConfig markdown(config::MathMode math = config::MathMode::mathml) {
  config::MarkdownConfig config;
  config.extensions = {config::MarkdownExtension::footnotes};
  config.math = math;
  return config;
}

PageTableOfContents headings(std::string_view text, std::uint8_t min = 1, std::uint8_t max = 6) {
  return collect_page_headings("body", collect_markdown_events(text, features_of(markdown())), min,
                               max);
}

TEST(HeadingIds, FollowTheTextOfTheHeading) {
  // Text and id are checked separately because the text stays as collected while the id is
  // normalised. The Greek case needs context-aware lower-casing: a capital sigma at the end of a
  // word becomes "ς", not "σ".
  const struct {
    std::string_view markdown;
    std::string_view text;
    std::string_view id;
  } cases[] = {
      {"# Hello, World!", "Hello, World!", "hello-world"},
      {"# Q&A: Tips & Tricks", "Q&A: Tips & Tricks", "q-a-tips-tricks"},
      {"# snake_case name", "snake_case name", "snake-case-name"},
      {"# 2024 Plans", "2024 Plans", "2024-plans"},
      {"# Ünïcödé Straße", "Ünïcödé Straße", "ünïcödé-straße"},
      {"# Setup {#install}", "Setup {#install}", "setup-install"},
      {"# The `run` command", "The run command", "the-run-command"},
      {"# Result, <em>now</em>", "Result, now", "result-now"},
      {"# Area $x^2$", "Area ", "area"},
      {"# ¡¿!?", "¡¿!?", "section"},
      {"# 🎉🎉", "🎉🎉", "section"},
      {"#", "", "section"},
      {"# Cafe\u0301", "Cafe\u0301", "caf\u00e9"},
      {"# ΟΔΟΣ", "ΟΔΟΣ", "οδος"},
      {"# a\u0353b", "a\u0353b", "a\u0353b"}, // a mark without a precomposed form stays
      {"# \u0353b", "\u0353b", "b"},          // a mark after nothing kept separates
      {"Foo\nbar\n===", "Foo bar", "foo-bar"},
  };
  for (const auto &c : cases) {
    const PageTableOfContents toc = headings(c.markdown);
    // Stops the test here on a wrong count, so headings[0] is not read from an empty list.
    ASSERT_EQ(toc.headings.size(), 1u) << c.markdown;
    EXPECT_EQ(toc.headings[0].text, c.text) << c.markdown;
    EXPECT_EQ(toc.headings[0].fragment, c.id) << c.markdown;
  }
  EXPECT_EQ(heading_anchor_id("Caf\u00e9"), heading_anchor_id("Cafe\u0301"));
}

TEST(HeadingIds, AreUniqueWithinTheContent) {
  using Ids = std::vector<std::string>;
  // The third heading's own base, intro-2, was already taken by the second, so it starts its own
  // suffixes and becomes intro-2-2.
  EXPECT_EQ(headings("# Intro\n# Intro\n# Intro 2\n").fragments,
            (Ids{"intro", "intro-2", "intro-2-2"}));
  EXPECT_EQ(headings("# Intro\n# Intro\n# Intro\n").fragments,
            (Ids{"intro", "intro-2", "intro-3"}));
  // Both headings keep no character and fall back to "section", which is then made unique like
  // other bases.
  EXPECT_EQ(headings("# !\n## ?\n").fragments, (Ids{"section", "section-2"}));
  // A heading inside a footnote definition takes no id and reserves none.
  EXPECT_EQ(headings("x[^n]\n\n[^n]: # Notes\n\n# Notes\n").fragments, (Ids{"notes"}));
  EXPECT_TRUE(headings("plain text\n").fragments.empty());
}

TEST(HeadingIds, ListOnlyTheConfiguredLevels) {
  // The level 1 "One" is not listed but still reserves its id, so the later level 2 "One" must be
  // one-2. Depth counts from min_level: level 3 with minimum 2 gives 2.
  const PageTableOfContents toc = headings("# One\n## Two\n### Three\n#### Four\n## One\n", 2, 3);
  EXPECT_EQ(toc.content, "body");
  EXPECT_EQ(toc.fragments, (std::vector<std::string>{"one", "two", "three", "four", "one-2"}));
  EXPECT_EQ(toc.headings,
            (std::vector<PageHeading>{
                {2, 1, "Two", "two"}, {3, 2, "Three", "three"}, {2, 1, "One", "one-2"}}));
}

} // namespace
} // namespace zarvo::markdown
