/*
 * Tests how a theme is read and how its rules compete, mostly on one shared theme, kTheme. The
 * helper style_of() walks a path from the outermost scope inwards, feeding each resolved style in
 * as the parent of the next, and foreground() turns the resulting index back into a colour. The
 * expected values therefore cover inheritance as well as the choice of rule at a single scope.
 */
#include "lib/textmate/theme.h"

#include "lib/textmate/testing/registries.h"

#include <gtest/gtest.h>

namespace textmate {
namespace {

// Resolves the style of a path of scope names, outermost first.
Style style_of(const Theme &theme, std::vector<std::string_view> names) {
  // The pool lives only for this call, which is enough because the returned Style holds plain
  // numbers and no pointer to a node.
  ScopePool pool;
  Style style;
  const ScopeNode *node = nullptr;
  std::vector<std::string_view> path;
  for (auto name : names) {
    node = pool.push(node, name);
    path.push_back(node->name);
    // The path already ends with `node` here, as resolve() requires. The outermost scope gets a
    // default Style as its parent, that is, both default colours and the plain font.
    style = theme.resolve(style, *node, path);
  }
  return style;
}

std::string foreground(const Theme &theme, std::vector<std::string_view> names) {
  return theme.foregrounds()[style_of(theme, names).foreground];
}

// The order of the entries matters: the two "string" rules differ only in position and colour, so
// they show which one wins a tie. Several tests read this theme, and a new entry can change the
// palettes, the font list and the expected pairs.
const char *kTheme = R"json({
  "name": "t",
  "colors": {"editor.foreground": "#111", "editor.background": "#FAFAFA"},
  "tokenColors": [
    {"settings": {"foreground": "#999999"}},
    {"scope": "string", "settings": {"foreground": "#00aa00"}},
    {"scope": "string.quoted.double", "settings": {"fontStyle": "italic"}},
    {"scope": ["comment", "keyword.control"], "settings": {"foreground": "#777777", "fontStyle": "bold italic"}},
    {"scope": "source.json string", "settings": {"foreground": "#0000ff"}},
    {"scope": "meta.dict > string", "settings": {"foreground": "#ff00ff"}},
    {"scope": "variable - meta.import", "settings": {"foreground": "#aa0000"}},
    {"scope": "markup.heading | markup.heading entity.name", "settings": {"foreground": "#333333"}},
    {"scope": "constant", "settings": {"foreground": "#123456", "background": "#abcdef80"}},
    {"scope": "constant.numeric", "settings": {"foreground": "inherit", "fontStyle": ""}},
    {"scope": "string", "settings": {"foreground": "#00bb00"}}
  ]})json";

// "#999999" from the scopeless entry is not used, because editor.foreground has already set the
// default. The font list starts with italic since string.quoted.double comes before the comment
// entry, and the empty fontStyle adds nothing to it.
TEST(Theme, ReadsDefaultsAndPalettes) {
  auto theme = Theme::from_value("t", false, testing::json_value(kTheme));
  EXPECT_EQ(theme.foregrounds()[0], "#111111");
  EXPECT_EQ(theme.backgrounds()[0], "#fafafa");
  EXPECT_EQ(theme.backgrounds()[1], "#abcdef80");
  EXPECT_EQ(theme.font_styles(), (std::vector<std::uint8_t>{kItalic, kBold | kItalic}));
}

// The pairs a contrast check reads: a rule's own background where it sets
// one, the default where it does not; a rule of fonts alone gives none.
TEST(Theme, ListsTheColoursOfEachRule) {
  auto theme = Theme::from_value("t", false, testing::json_value(kTheme));
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const Style &style : theme.rule_colors()) {
    pairs.emplace_back(theme.foregrounds()[style.foreground],
                       theme.backgrounds()[style.background]);
  }
  // The comment and heading entries appear twice, once per selector. string.quoted.double sets
  // only a font and constant.numeric has no readable colour, so neither gives a pair.
  const std::vector<std::pair<std::string, std::string>> expected{
      {"#00aa00", "#fafafa"}, {"#777777", "#fafafa"}, {"#777777", "#fafafa"},
      {"#0000ff", "#fafafa"}, {"#ff00ff", "#fafafa"}, {"#aa0000", "#fafafa"},
      {"#333333", "#fafafa"}, {"#333333", "#fafafa"}, {"#123456", "#abcdef80"},
      {"#00bb00", "#fafafa"}};
  EXPECT_EQ(pairs, expected);
}

// Each path is resolved from the outside in, and only the foreground of the last scope is
// compared. With meta.y between meta.dict and string, the ">" selector no longer applies and the
// later plain string rule wins. Inside meta.import the exclusion removes the variable rule, which
// leaves the default "#111111".
TEST(Theme, PicksTheMostSpecificRuleForEachProperty) {
  auto theme = Theme::from_value("t", false, testing::json_value(kTheme));
  struct Case {
    std::vector<std::string_view> path;
    std::string_view color;
  } cases[] = {
      {{"source.x"}, "#111111"},
      // The later of two equal rules wins.
      {{"source.x", "string.quoted.single.x"}, "#00bb00"},
      // A parent scope in the selector outranks the plain rule.
      {{"source.json", "string.quoted.double.json"}, "#0000ff"},
      {{"source.x", "meta.dict.x", "string.x"}, "#ff00ff"},
      {{"source.x", "meta.dict.x", "meta.y", "string.x"}, "#00bb00"},
      // Inner scopes without a rule keep their parent's colours.
      {{"source.x", "string.x", "punctuation.x"}, "#00bb00"},
      {{"source.x", "keyword.control.x"}, "#777777"},
      {{"source.x", "variable.other.x"}, "#aa0000"},
      {{"source.x", "meta.import.x", "variable.other.x"}, "#111111"},
      {{"source.x", "markup.heading.x", "entity.name.x"}, "#333333"},
      // "inherit" sets nothing: the less specific rule's colour stays.
      {{"source.x", "constant.numeric.x"}, "#123456"},
  };
  for (auto &c : cases)
    EXPECT_EQ(foreground(theme, c.path), c.color) << c.path.back();
}

TEST(Theme, FontStylesOverrideAsAWholeAndEmptyMeansPlain) {
  auto theme = Theme::from_value("t", false, testing::json_value(kTheme));
  EXPECT_EQ(style_of(theme, {"source.x", "string.quoted.double.x"}).font, kItalic);
  EXPECT_EQ(style_of(theme, {"source.x", "comment.line.x"}).font, kBold | kItalic);
  // The comment scope hands down bold italic, and the empty fontStyle of constant.numeric replaces
  // it with 0 instead of adding to it.
  EXPECT_EQ(style_of(theme, {"source.x", "comment.x", "constant.numeric.x"}).font, 0);
  // constant.numeric sets no background, so the less specific constant rule still supplies one
  // even though it loses the font.
  EXPECT_NE(style_of(theme, {"source.x", "constant.numeric.x"}).background, 0);
}

// The first theme takes its foreground from the scopeless entry and its background from the dark
// fallback. The second has neither colours nor entries, so both values are the light fallbacks.
TEST(Theme, FallsBackToScopelessSettingsAndThenToBuiltInDefaults) {
  auto scopeless = Theme::from_value(
      "s", true, testing::json_value(R"({"tokenColors": [{"settings": {"foreground": "#abc"}}]})"));
  EXPECT_EQ(scopeless.foregrounds()[0], "#aabbcc");
  EXPECT_EQ(scopeless.backgrounds()[0], "#1e1e1e");
  auto bare = Theme::from_value("b", false, testing::json_value("{}"));
  EXPECT_EQ(bare.foregrounds()[0], "#000000");
  EXPECT_EQ(bare.backgrounds()[0], "#ffffff");
}

// The rejected inputs fail for different reasons: five digits, no leading "#", digits that are not
// hexadecimal, and empty text.
TEST(Theme, NormalizesColors) {
  struct Case {
    std::string_view in, out;
  } cases[] = {{"#ABC", "#aabbcc"},    {"#abcd", "#aabbccdd"},
               {"#A0B1C2", "#a0b1c2"}, {"#a0b1c2d3", "#a0b1c2d3"},
               {"#12345", ""},         {"red", ""},
               {"#ggg", ""},           {"", ""}};
  for (auto &c : cases)
    EXPECT_EQ(normalize_color(c.in), c.out) << c.in;
}

} // namespace
} // namespace textmate
