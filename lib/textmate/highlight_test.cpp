/*
 * Checks the HTML and the errors that highlighting gives. All tests but one run on a tiny registry
 * with one language and two themes, so that the expected HTML can be written out in full and
 * compared as a string. The remaining one takes real themes from the built-in bundle and matches
 * the classes in the HTML against the generated stylesheets. The name check is run beside
 * highlight_html on the same arguments, since the two must agree on success and on the error.
 */
#include "lib/textmate/highlight.h"

#include "lib/textmate/stylesheet.h"
#include "lib/textmate/testing/registries.h"
#include "lib/textmate/theme.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace textmate {
namespace {

// The themes overlap only in part: "day" styles keywords and comments, "night" styles numbers and
// comments. A keyword therefore has a colour of its own in the light theme alone, a number in the
// dark theme alone, and a comment in both, with italics only in the light one.
std::shared_ptr<const Registry> small_registry() {
  return testing::registry_of(
      {R"json({"scopeName": "source.t", "name": "t", "patterns": [
          {"match": "\\bif\\b", "name": "keyword.t"},
          {"match": "#.*", "name": "comment.t"},
          {"match": "\\d+", "name": "constant.numeric.t"}]})json"},
      {R"json({"name": "day", "colors": {"editor.foreground": "#000000", "editor.background": "#ffffff"},
          "tokenColors": [{"scope": "keyword", "settings": {"foreground": "#0000ff"}},
                          {"scope": "comment", "settings": {"foreground": "#888888", "fontStyle": "italic"}}]})json",
       R"json({"name": "night", "type": "dark",
          "colors": {"editor.foreground": "#eeeeee", "editor.background": "#111111"},
          "tokenColors": [{"scope": "constant", "settings": {"foreground": "#ff8800"}},
                          {"scope": "comment", "settings": {"foreground": "#666666"}}]})json"});
}

// What HtmlWriter's constructor writes for the prefix "p-". Colour number 0 is a theme's default,
// for the foreground and the background alike.
constexpr std::string_view kOpen = R"(<pre class="p-code p-l-0 p-l-bg0 p-d-0 p-d-bg0"><code>)";

TEST(Highlight, WritesClassesOfBothThemesForEveryStyledProperty) {
  auto r = small_registry();
  // The "<" shares an unstyled token with the spaces around it, so that token is not blank and
  // closes the span of "1". The line break after the comment is blank, so it goes out before the
  // span closes, and "x" then closes it. The comment is italic in "day" only, yet "night" gets its
  // own font class, p-d-n, so that the light italics do not carry over.
  auto html = highlight_html(*r, "if 1 < 2 # a&b\nx", "t", "day", "night", {"p-", false});
  ASSERT_TRUE(html) << html.error().message();
  // "if" is coloured in the light theme only and "1" in the dark one only;
  // both carry both classes so that the dark rules fully replace the light.
  // Plain white space joins the span before it.
  EXPECT_EQ(*html, std::string(kOpen) + R"(<span class="p-l-1 p-d-0">if </span>)"
                                        R"(<span class="p-l-0 p-d-1">1</span> &lt; )"
                                        R"(<span class="p-l-0 p-d-1">2 </span>)"
                                        R"(<span class="p-l-2 p-d-2 p-l-i p-d-n"># a&amp;b)"
                                        "\n</span>x</code></pre>\n");
}

TEST(Highlight, EveryClassInTheHtmlHasARuleInTheStylesheets) {
  const Registry &r = testing::builtin();
  const std::string code = "fn main() {\n    let s = \"x\"; // c\n    if a > 1 { b(); }\n}\n";
  // The last pair uses one theme for both sides, so the same rules must appear under both
  // prefixes.
  for (auto [light, dark] : {std::pair{"github-light", "github-dark"},
                             std::pair{"one-light", "dracula"}, std::pair{"nord", "nord"}}) {
    auto html = highlight_html(r, code, "rust", light, dark, {"zarvo-", false});
    ASSERT_TRUE(html);
    // The prefixes must be those HtmlWriter forms from "zarvo-" and its light and dark markers, or
    // no class would match a rule.
    auto css = theme_stylesheet(**r.theme(light), "zarvo-l-") +
               theme_stylesheet(**r.theme(dark), "zarvo-d-");
    std::regex class_attr(R"(class="([^"]*)\")");
    std::set<std::string> classes;
    for (auto it = std::sregex_iterator(html->begin(), html->end(), class_attr);
         it != std::sregex_iterator(); ++it) {
      // One attribute holds several names separated by spaces; the set drops those repeated from
      // span to span.
      std::istringstream words((*it)[1].str());
      for (std::string w; words >> w;)
        classes.insert(w);
    }
    // The block's opening tag alone gives five names, so more than six means that styled tokens
    // added at least two.
    EXPECT_GT(classes.size(), 6u);
    for (auto &c : classes) {
      // This class names the block itself and belongs to neither theme, so no rule is expected for
      // it.
      if (c == "zarvo-code")
        continue;
      // The dot and the " {" delimit the whole selector; without them a missing class ending in 1
      // would pass if one ending in 10 had a rule.
      EXPECT_NE(css.find("." + c + " {"), std::string::npos) << c << " in " << light;
    }
  }
}

TEST(Highlight, PlainTextAndTheFallback) {
  auto r = small_registry();
  // Plain text gets no span at all, but it is still escaped, and the block still carries the
  // default colours of both themes.
  const std::string expected = std::string(kOpen) + "a &lt;b&gt;\n</code></pre>\n";
  for (auto language : {"plain", "text", "txt", "plaintext"}) {
    auto html = highlight_html(*r, "a <b>\n", language, "day", "night", {"p-", false});
    ASSERT_TRUE(html);
    EXPECT_EQ(*html, expected);
  }
  auto fallback = highlight_html(*r, "a <b>\n", "klingon", "day", "night", {"p-", true});
  ASSERT_TRUE(fallback);
  EXPECT_EQ(*fallback, expected);
  // Same call as above with only the fallback turned off, which makes the unknown name an error.
  auto refused = highlight_html(*r, "a <b>\n", "klingon", "day", "night", {"p-", false});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, Error::Kind::LanguageNotFound);
  EXPECT_EQ(refused.error().message(), "language 'klingon' not found");
}

TEST(Highlight, ThemesAreLookedUpLightFirst) {
  auto r = small_registry();
  // Neither name exists: "Day" differs from "day" in case alone, and theme names are matched
  // exactly. The error must name the light one.
  auto both = highlight_html(*r, "", "t", "Day", "dusk", {"p-", false});
  ASSERT_FALSE(both);
  EXPECT_EQ(both.error().kind, Error::Kind::ThemeNotFound);
  EXPECT_EQ(both.error().message(), "theme 'Day' not found");
  auto dark = highlight_html(*r, "", "t", "day", "dusk", {"p-", false});
  ASSERT_FALSE(dark);
  EXPECT_EQ(dark.error().message(), "theme 'dusk' not found");
  // The theme check comes before the language check.
  auto order = highlight_html(*r, "", "klingon", "dusk", "day", {"p-", false});
  EXPECT_EQ(order.error().kind, Error::Kind::ThemeNotFound);
}

TEST(Highlight, CheckingTheNamesFailsAsHighlightingDoes) {
  auto r = small_registry();
  // The rows cover a known language, a plain name, the fallback, and each failure, including rows
  // where two names are wrong and the order of lookup decides the error.
  const struct {
    const char *language, *light, *dark;
    bool fallback;
  } cases[] = {
      {"t", "day", "night", false},      {"plain", "day", "night", false},
      {"klingon", "day", "night", true}, {"klingon", "day", "night", false},
      {"t", "Day", "dusk", false},       {"t", "day", "dusk", false},
      {"klingon", "dusk", "day", false},
  };
  for (const auto &c : cases) {
    const HighlightOptions options{"p-", c.fallback};
    auto html = highlight_html(*r, "if 1\n", c.language, c.light, c.dark, options);
    auto checked = check_highlight_names(*r, c.language, c.light, c.dark, options);
    // Stops the test on a mismatch, because error() may be read below only when both results hold
    // an error.
    ASSERT_EQ(checked.has_value(), html.has_value()) << c.language << " " << c.light;
    if (!html) {
      EXPECT_EQ(checked.error().kind, html.error().kind);
      EXPECT_EQ(checked.error().message(), html.error().message());
    }
  }
}

TEST(Highlight, KeepsEveryByteOfTheCode) {
  // CRLF breaks, a missing final break, and bytes that are not UTF-8.
  auto r = small_registry();
  // The empty prefix leaves bare class names. In the literal, the space after \xff also ends the
  // hex escape, which would otherwise take in the digit 1.
  auto html = highlight_html(*r, "if\r\n\xff 1", "t", "day", "night", {"", false});
  ASSERT_TRUE(html);
  EXPECT_EQ(*html, "<pre class=\"code l-0 l-bg0 d-0 d-bg0\"><code><span class=\"l-1 d-0\">if\r\n"
                   "</span>\xff <span class=\"l-0 d-1\">1</span></code></pre>\n");
}

} // namespace
} // namespace textmate
