/*
 * Checks the generated CSS twice, as exact text for a small hand-written theme and by searching
 * for single rules in the CSS of each built-in theme.
 */
#include "lib/textmate/stylesheet.h"

#include "lib/textmate/class_names.h"
#include "lib/textmate/testing/registries.h"

#include <gtest/gtest.h>

namespace textmate {
namespace {

// The keyword entry adds foreground 1 and the markup.deleted entry background 1, while index 0 of
// both palettes comes from the editor colours. "#fff" is expected as "#ffffff" because the
// palettes hold normalized text.
TEST(Stylesheet, WritesOneRulePerClass) {
  auto theme = Theme::from_value("t", false, testing::json_value(R"json({
    "colors": {"editor.foreground": "#24292e", "editor.background": "#fff"},
    "tokenColors": [
      {"scope": "keyword", "settings": {"foreground": "#d73a49", "fontStyle": "bold"}},
      {"scope": "markup.deleted", "settings": {"background": "#ffeef0", "fontStyle": "underline strikethrough"}}
    ]})json"));
  EXPECT_EQ(theme_stylesheet(theme, "zarvo-l-"),
            ".zarvo-l-0 { color: #24292e; }\n"
            ".zarvo-l-1 { color: #d73a49; }\n"
            ".zarvo-l-bg0 { background-color: #ffffff; }\n"
            ".zarvo-l-bg1 { background-color: #ffeef0; }\n"
            ".zarvo-l-n { font-weight: normal; font-style: normal; text-decoration: none; }\n"
            ".zarvo-l-b { font-weight: bold; font-style: normal; text-decoration: none; }\n"
            ".zarvo-l-us { font-weight: normal; font-style: normal; text-decoration: underline "
            "line-through; }\n");
}

TEST(Stylesheet, EveryBuiltInThemeStylesEveryClassItCanGive) {
  for (auto &info : testing::builtin().themes()) {
    auto theme = testing::builtin().theme(info.name);
    ASSERT_TRUE(theme) << info.name;
    auto css = theme_stylesheet(**theme, "p-");
    std::string last;
    // Theme::from_value stores a default foreground before it reads the rules, so the palette of a
    // theme it made is not empty and size() - 1 does not wrap around.
    append_foreground_class(last, "p-", static_cast<unsigned>((*theme)->foregrounds().size() - 1));
    EXPECT_NE(css.find("." + last + " { color: #"), std::string::npos) << info.name;
    EXPECT_NE(css.find(".p-bg0 { background-color: #"), std::string::npos) << info.name;
    EXPECT_EQ(css.back(), '\n');
  }
}

TEST(Stylesheet, BlockClassName) {
  EXPECT_EQ(block_class_name("zarvo-"), "zarvo-code");
}

} // namespace
} // namespace textmate
