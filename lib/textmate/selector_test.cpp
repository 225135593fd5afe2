/*
 * Checks the selector code in layers: single names, whole selectors against one fixed stack, the
 * parsed form with its priorities, anchored paths, and text that cannot be read.
 */
#include "lib/textmate/selector.h"

#include <gtest/gtest.h>

namespace textmate {
namespace {

// Any one matching alternative is enough and priorities are ignored. Text that yields no
// alternatives matches nothing.
bool matches(std::string_view selector, std::vector<std::string_view> scopes) {
  for (auto &alt : parse_selector(selector)) {
    if (node_matches(alt.node, scopes))
      return true;
  }
  return false;
}

// A prefix counts only up to a dot, so "string.quo" fails. In the last case the two "*" use up
// "structure" and "html", leaving nothing for the final "html".
TEST(Selector, NameMatchesByWholeParts) {
  EXPECT_TRUE(scope_name_matches("string", "string.quoted.double"));
  EXPECT_TRUE(scope_name_matches("string.quoted", "string.quoted"));
  EXPECT_FALSE(scope_name_matches("string.quo", "string.quoted"));
  EXPECT_FALSE(scope_name_matches("string.quoted.double", "string.quoted"));
  EXPECT_TRUE(scope_name_matches("meta.tag.*.*.html", "meta.tag.structure.div.html"));
  EXPECT_FALSE(scope_name_matches("meta.tag.*.*.html", "meta.tag.structure.html"));
}

// Names may skip scopes but must keep their order, while ">" allows no gap. In "source -(string
// -meta.embedded)" the group matches, as the stack has a string and no meta.embedded, so the
// exclusion makes the whole selector fail.
TEST(Selector, MatchesPathsExclusionsAndAlternatives) {
  const std::vector<std::string_view> stack = {"source.json", "meta.structure.dictionary.json",
                                               "string.quoted.double.json",
                                               "punctuation.definition.string.begin.json"};
  struct Case {
    std::string_view selector;
    bool expected;
  } cases[] = {
      {"string", true},
      {"source.json string", true},
      {"string source.json", false},
      {"meta.structure.dictionary.json > string.quoted", true},
      {"source.json > string.quoted", false},
      {"string - punctuation", false},
      {"string - comment", true},
      {"comment | punctuation.definition", true},
      {"comment, keyword", false},
      {"source -(string -meta.embedded)", false},
      {"source -(comment, keyword)", true},
      {"(comment | string) & source", true},
  };
  for (auto &c : cases)
    EXPECT_EQ(matches(c.selector, stack), c.expected) << c.selector;
}

TEST(Selector, ReadsPriorityPrefixes) {
  auto alts = parse_selector("L:source.a, R:text.b - comment, source.c");
  ASSERT_EQ(alts.size(), 3u);
  EXPECT_EQ(alts[0].priority, SelectorAlternative::Priority::Left);
  EXPECT_EQ(alts[1].priority, SelectorAlternative::Priority::Right);
  EXPECT_EQ(alts[2].priority, SelectorAlternative::Priority::Normal);
  // The path and its exclusion are two operands side by side, which parse_and joins.
  EXPECT_EQ(alts[1].node.kind, SelectorNode::Kind::And);
}

// "string" is innermost in the first stack; in the second constant.z lies inside it, so only the
// unanchored match succeeds.
TEST(Selector, PathAtEndNeedsTheInnermostScope) {
  SelectorPath path{{"source", "string"}, {false, false}};
  std::vector<std::string_view> inner = {"source.x", "string.y"};
  std::vector<std::string_view> deeper = {"source.x", "string.y", "constant.z"};
  EXPECT_TRUE(path_matches_at_end(path, inner));
  EXPECT_FALSE(path_matches_at_end(path, deeper));
  EXPECT_TRUE(path_matches(path, deeper));
}

// The unclosed group is dropped while "source" before it stays; a stray ")" starts no operand, so
// nothing is read.
TEST(Selector, UnreadableTextGivesWhatCameBefore) {
  EXPECT_EQ(parse_selector("source, (string").size(), 1u);
  EXPECT_TRUE(parse_selector("").empty());
  EXPECT_TRUE(parse_selector(")))").empty());
}

} // namespace
} // namespace textmate
