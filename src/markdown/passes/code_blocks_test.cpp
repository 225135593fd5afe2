/*
 * Runs Markdown through the whole pass chain and checks the HTML written for code blocks. The
 * render helper picks one of two highlighting set-ups by the policy for unknown languages, and two
 * small string searches pull class attributes out of the result. The tests cover styled tokens,
 * the choice of language, the failure or fallback for unknown languages, and rendering without a
 * set-up.
 */
#include "src/markdown/passes/code_blocks.h"

#include "lib/commonmark/html.h"
#include "src/markdown/highlighting/setup.h"
#include "src/markdown/passes/passes.h"

#include <gtest/gtest.h>

#include <set>

namespace zarvo::markdown {
namespace {

// value() throws when the set-up fails, so a bad theme name or path shows up as a failing test
// rather than as odd HTML.
std::shared_ptr<const HighlightingSetup> setup(config::MissingLanguagePolicy policy) {
  config::HighlightingSettings settings{*output::validate_output_path("code.css")};
  settings.light = "GitHub-Light";
  settings.dark = "github-dark";
  settings.missing_language = policy;
  return set_up_highlighting(settings).value();
}

std::expected<std::string, MarkdownError>
render(std::string_view text,
       config::MissingLanguagePolicy policy = config::MissingLanguagePolicy::error) {
  // Both set-ups are built once, on the first call, and shared by later calls.
  static const auto error = setup(config::MissingLanguagePolicy::error);
  static const auto plain = setup(config::MissingLanguagePolicy::plain);
  MarkdownRenderSettings settings{{},
                                  policy == config::MissingLanguagePolicy::plain ? plain : error};
  auto events = run_markdown_passes(text, settings, {});
  if (!events) {
    return std::unexpected(std::move(events.error()));
  }
  std::string html;
  commonmark::write_html(html, *events);
  return html;
}

// The distinct class attributes of the spans in `html`.
std::set<std::string> span_classes(const std::string &html) {
  std::set<std::string> classes;
  for (std::size_t at = html.find("<span class=\""); at != std::string::npos;
       at = html.find("<span class=\"", at + 1)) {
    // 13 is the length of the searched text, from "<" through the opening quote, so start is the
    // first character of the attribute's value. Several classes in one attribute count as a single
    // entry.
    const std::size_t start = at + 13;
    classes.insert(html.substr(start, html.find('"', start) - start));
  }
  return classes;
}

// The class attribute of the span whose text begins with `token`, or "" when none does.
std::string class_of(const std::string &html, std::string_view token) {
  // Finds the end of a tag directly followed by the token, then goes back to the nearest span
  // opening. For a span of class "k" around "const" at the start of the text, at is 14, open is 0
  // and the result is "k". Only the first match counts, and a longer word that starts with the
  // token matches too.
  const std::size_t at = html.find("\">" + std::string(token));
  if (at == std::string::npos) {
    return {};
  }
  const std::size_t open = html.rfind("<span class=\"", at);
  return html.substr(open + 13, html.find('"', open + 13) - open - 13);
}

TEST(HighlightedCode, EveryCommonLanguageComesOutHighlighted) {
  struct Sample {
    std::string_view language;
    std::string_view code;
  };
  const Sample samples[] = {
      {"rust", "fn main() {\n    let x: u32 = 1; // one\n    println!(\"{}\", x);\n}\n"},
      {"python", "def f(x):\n    return x + 1  # add\nprint(f'{f(1)}')\n"},
      {"cpp", "#include <vector>\nint main() { return 0; } // done\n"},
      {"bash", "for f in *.md; do echo \"$f\"; done # all\n"},
      {"toml", "[site]\ntitle = \"Docs\" # name\nport = 8080\n"},
      {"json", "{\"a\": [1, true, null], \"b\": \"x\"}\n"},
      {"diff", "--- a\n+++ b\n@@ -1 +1 @@\n-old\n+new\n"},
      {"markdown", "# Title\n\nSome *emphasis* and `code`.\n"},
      {"html", "<style>p { color: red; }</style>\n<script>const x = 1;</script>\n<p "
               "class=\"a\">Hi</p>\n"},
  };
  for (const Sample &sample : samples) {
    SCOPED_TRACE(sample.language);
    auto html =
        render("```" + std::string(sample.language) + "\n" + std::string(sample.code) + "```\n");
    ASSERT_TRUE(html) << error_text(html.error());
    EXPECT_TRUE(html->starts_with("<pre class=\"zarvo-code")) << *html;
    EXPECT_EQ(html->find("<pre><code"), std::string::npos);
    // Two distinct class attributes show that tokens were told apart; a block styled as a single
    // run would give only one.
    EXPECT_GE(span_classes(*html).size(), 2u) << *html;
  }
  // Embedded languages: the CSS property and the script's keyword are styled
  // unlike the text around them.
  auto html =
      render("```html\n<style>p { color: red; }</style>\n<script>const x = 1;</script>\n```\n");
  ASSERT_TRUE(html);
  EXPECT_NE(class_of(*html, "color"), "") << *html;
  EXPECT_NE(class_of(*html, "const"), "") << *html;
  EXPECT_NE(class_of(*html, "color"), class_of(*html, "const"));
}

// The outputs are compared whole, so extra words, leading spaces and letter case in the info
// string must leave no trace in the HTML.
TEST(HighlightedCode, ChoosesTheLanguageFromTheFirstWordOfTheInfoString) {
  const auto python = render("```python\nx = 1\n```\n");
  EXPECT_EQ(render("```python  linenos\nx = 1\n```\n"), python);
  EXPECT_EQ(render("```  Python\nx = 1\n```\n"), python);
  const auto plain = render("```plain\nx = 1\n```\n");
  EXPECT_EQ(render("```\nx = 1\n```\n"), plain);
  // Four spaces make an indented code block, which has no info string at all.
  EXPECT_EQ(render("    x = 1\n"), plain);
  EXPECT_EQ(span_classes(plain.value()).size(), 0u);
}

TEST(HighlightedCode, UnknownLanguagesFailOrFallBackToPlainText) {
  const auto failed = render("text\n\n```Nosuch extra\nx\n```\n");
  ASSERT_FALSE(failed);
  const auto &error = std::get<FenceLanguage>(failed.error());
  // The language is reported as written in the fence, while the highlighter's reason names it in
  // lower case.
  EXPECT_EQ(error.language, "Nosuch");
  EXPECT_EQ(error.reason, "language 'nosuch' not found");
  // The range starts at the fence, after the four letters of "text" and two line breaks.
  EXPECT_EQ(error.span.start, 6u);
  EXPECT_EQ(render("```nosuch\nx\n```\n", config::MissingLanguagePolicy::plain),
            render("```plain\nx\n```\n"));
}

TEST(HighlightedCode, WithoutASetUpCodeBlocksPassUnchanged) {
  // Default settings carry no highlighting, so the class here comes from the plain HTML writer.
  auto events = run_markdown_passes("```rust\nfn\n```\n", {}, {});
  ASSERT_TRUE(events);
  std::string html;
  commonmark::write_html(html, *events);
  EXPECT_EQ(html, "<pre><code class=\"language-rust\">fn\n</code></pre>\n");
}

} // namespace
} // namespace zarvo::markdown
