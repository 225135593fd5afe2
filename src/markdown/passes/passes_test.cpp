/*
 * Tests the pass chain from Markdown text to written HTML, and the errors it returns. One helper
 * runs the passes and the HTML writer and hands back either HTML or the error; a second one
 * expects success and gives the bare string for comparison. Tests of failures use the first helper
 * and look into the error variant, often checking the byte span as well. Page and asset lookups go
 * to a fake scope, and inputs that a test leaves out stay absent, which also covers the chain's
 * behaviour without them.
 */
#include "src/markdown/passes/passes.h"

#include "lib/commonmark/html.h"
#include "src/markdown/testing/fake_scope.h"

#include <gtest/gtest.h>

namespace zarvo::markdown {
namespace {

using testing::FakeScope;

// The values are given by position, so their order must follow the fields of MarkdownFeatures;
// only the math mode varies.
MarkdownFeatures all_features(config::MathMode math = config::MathMode::mathml) {
  return {true, true, true, true, math};
}

std::expected<std::string, MarkdownError> render(std::string_view text,
                                                 const PassInputs &inputs = {},
                                                 MarkdownFeatures features = all_features()) {
  // The null stands for the highlighting setup, so these tests run without one.
  auto events = run_markdown_passes(text, {features, nullptr}, inputs);
  if (!events) {
    return std::unexpected(std::move(events.error()));
  }
  std::string html;
  commonmark::write_html(html, *events);
  return html;
}

std::string html_of(std::string_view text, const PassInputs &inputs = {},
                    MarkdownFeatures features = all_features()) {
  auto html = render(text, inputs, features);
  EXPECT_TRUE(html) << (html ? "" : error_text(html.error()));
  // On failure the empty string lets the caller's comparison run on, after the error text has been
  // reported above.
  return html.value_or("");
}

TEST(UndefinedFootnotes, FailWithTheLabelAndTheSpanOfTheReference) {
  const auto html = render("text [^missing]\n");
  ASSERT_FALSE(html);
  const auto *error = std::get_if<UndefinedFootnote>(&html.error());
  // A failure of another kind gives null here, and stopping keeps the lines below from reading
  // through it.
  ASSERT_TRUE(error);
  EXPECT_EQ(error->label, "missing");
  // The opening bracket is byte 5, after the word and the blank, and the reference is 10 bytes
  // long, so the span ends at 15.
  EXPECT_EQ(error->span, (SourceRange{5, 15}));
  EXPECT_EQ(error_text(html.error()), "footnote reference \"missing\" has no definition");
}

// The label stands here in fenced, indented and inline code, in raw HTML, behind an escaped
// bracket and in a picture field; two further texts have a blank inside the label or no label at
// all.
TEST(UndefinedFootnotes, PassWhereTheyAreNotReferences) {
  for (std::string_view text : {
           "```\n[^missing]\n```\n",
           "    [^missing]\n",
           "`[^missing]`\n",
           "<span title=\"[^missing]\">x</span>\n",
           "<div>\n[^missing]\n</div>\n",
           "\\[^missing]\n",
           "[^two words]\n",
           "[^]\n",
           ":::picture\nalt = '[^missing]'\n:::\n",
       }) {
    SCOPED_TRACE(text);
    auto html = render(text);
    // Only an undefined-footnote error counts as wrong. The picture text lacks its light and dark
    // fields, so it may fail for another reason.
    EXPECT_TRUE(html || !std::holds_alternative<UndefinedFootnote>(html.error()));
  }
  EXPECT_FALSE(render("\\\\[^missing]\n")); // the backslash is escaped, not the bracket
  MarkdownFeatures no_footnotes = all_features();
  no_footnotes.footnotes = false;
  // With the feature off the check is not run, and the brackets come out as plain text.
  EXPECT_EQ(html_of("a [^x]\n", {}, no_footnotes), "<p>a [^x]</p>\n");
}

// An exclamation mark before a bracket can also open an image in Markdown, so this pins that the
// mark stays text and the reference starts after it.
TEST(Footnotes, ReferenceStraightAfterAnExclamationMark) {
  EXPECT_EQ(html_of("Wow![^n]\n\n[^n]: note\n"),
            "<p>Wow!<sup class=\"footnote-reference\"><a "
            "href=\"#__zarvo-footnote-definition-1\">1</a></sup></p>\n"
            "<div class=\"footnote-definition\" id=\"__zarvo-footnote-definition-1\"><sup "
            "class=\"footnote-definition-label\">1</sup>\n<p>note</p>\n</div>\n");
  const auto undefined = render("Wow![^missing]\n");
  ASSERT_FALSE(undefined);
  const auto *error = std::get_if<UndefinedFootnote>(&undefined.error());
  ASSERT_TRUE(error);
  EXPECT_EQ(error->label, "missing");
  EXPECT_EQ(error->span, (SourceRange{4, 14}));
}

TEST(Footnotes, AreNumberedInOrderOfFirstUse) {
  // Label b is met first and takes 1, a takes 2, and the second b gets 1 again. Definitions are
  // written where they stand in the source, so number 2 comes out before number 1.
  EXPECT_EQ(html_of("b[^b] a[^a] b[^b]\n\n[^a]: A\n\n[^b]: B\n"),
            "<p>b<sup class=\"footnote-reference\"><a "
            "href=\"#__zarvo-footnote-definition-1\">1</a></sup> a<sup "
            "class=\"footnote-reference\"><a href=\"#__zarvo-footnote-definition-2\">2</a></sup> "
            "b<sup class=\"footnote-reference\"><a "
            "href=\"#__zarvo-footnote-definition-1\">1</a></sup></p>\n"
            "<div class=\"footnote-definition\" id=\"__zarvo-footnote-definition-2\"><sup "
            "class=\"footnote-definition-label\">2</sup>\n<p>A</p>\n</div>\n"
            "<div class=\"footnote-definition\" id=\"__zarvo-footnote-definition-1\"><sup "
            "class=\"footnote-definition-label\">1</sup>\n<p>B</p>\n</div>\n");
  // A definition before any reference to it takes the next number there.
  EXPECT_EQ(html_of("[^z]: Z\n\nx[^z]\n"),
            "<div class=\"footnote-definition\" id=\"__zarvo-footnote-definition-1\"><sup "
            "class=\"footnote-definition-label\">1</sup>\n<p>Z</p>\n</div>\n"
            "<p>x<sup class=\"footnote-reference\"><a "
            "href=\"#__zarvo-footnote-definition-1\">1</a></sup></p>\n");
}

// Four headings meet two fragments. The heading inside the footnote takes none, so the second
// fragment is left for the next heading outside, and the last heading finds the list used up and
// gets no id. The braces in the first heading stay text and do not set its id.
TEST(Headings, TakeTheFragmentsOutsideFootnoteDefinitions) {
  const std::vector<std::string> fragments{"intro", "intro-2"};
  PassInputs inputs;
  inputs.heading_fragments = fragments;
  EXPECT_EQ(html_of("# Intro {#x}\n\nx[^n]\n\n[^n]: # Inside\n\n## Intro\n\n### More\n", inputs),
            "<h1 id=\"intro\">Intro {#x}</h1>\n"
            "<p>x<sup class=\"footnote-reference\"><a "
            "href=\"#__zarvo-footnote-definition-1\">1</a></sup></p>\n"
            "<div class=\"footnote-definition\" id=\"__zarvo-footnote-definition-1\"><sup "
            "class=\"footnote-definition-label\">1</sup>\n<h1>Inside</h1>\n</div>\n"
            "<h2 id=\"intro-2\">Intro</h2>\n<h3>More</h3>\n");
  EXPECT_EQ(html_of("# Intro\n"), "<h1>Intro</h1>\n");
}

TEST(Math, IsWrittenAsMathmlOrAsDollarText) {
  const std::string inline_math = html_of("$x^2$\n");
  EXPECT_TRUE(inline_math.starts_with("<p><math")) << inline_math;
  EXPECT_NE(inline_math.find("<msup>"), std::string::npos);
  EXPECT_EQ(inline_math.find("display=\"block\""), std::string::npos);
  EXPECT_NE(html_of("$$\\frac{a}{b}$$\n").find("display=\"block\""), std::string::npos);

  const auto bad = render("see $\\frac{a}$\n");
  ASSERT_FALSE(bad);
  const auto *error = std::get_if<TexRender>(&bad.error());
  ASSERT_TRUE(error);
  // The span covers the formula with its dollars, bytes 4 to 14, while the tex field below holds
  // only the 8 bytes between them.
  EXPECT_EQ(error->span, (SourceRange{4, 14}));
  EXPECT_EQ(error->mode, "inline");
  EXPECT_EQ(error->tex, "\\frac{a}");
  EXPECT_FALSE(error->message.empty());

  // In tex mode the formula becomes a text event with its dollars put back, so the HTML writer
  // escapes the less-than sign.
  EXPECT_EQ(html_of("$a<b$\n", {}, all_features(config::MathMode::tex)), "<p>$a&lt;b$</p>\n");
  EXPECT_EQ(html_of("$a$\n", {}, all_features(config::MathMode::off)), "<p>$a$</p>\n");
}

// The label is the item's text without its tags. The second item has no text, so its checkbox has
// no aria-label at all instead of an empty one.
TEST(TaskLists, WriteCheckboxesWithTheirLabels) {
  EXPECT_EQ(
      html_of("- [x] Buy <b>milk</b>\n- [ ]\n"),
      "<ul>\n<li><input disabled=\"\" type=\"checkbox\" checked=\"\" aria-label=\"Buy "
      "milk\">Buy <b>milk</b></li>\n<li><input disabled=\"\" type=\"checkbox\"></li>\n</ul>\n");
}

// A page target without a language is found under en, and one with fr under that language. The
// fragment or query is carried over to the resolved address, and an https link passes unchanged.
TEST(Links, ResolvePagesAndAssets) {
  FakeScope scope;
  scope.pages["en:guide/intro"] = "/docs/guide/intro.html";
  scope.pages["fr:guide/intro"] = "/docs/fr/guide/intro.html";
  scope.image("img/a.png", Dimensions{10, 10});
  PassInputs inputs;
  inputs.asset_scope = &scope;
  inputs.page_scope = &scope;
  EXPECT_EQ(
      html_of("[a](page:guide/intro#setup) [b](page:fr:guide/intro?x=1) ![c](asset:img/a.png) "
              "[d](https://x.org)\n",
              inputs),
      "<p><a href=\"/docs/guide/intro.html#setup\">a</a> <a "
      "href=\"/docs/fr/guide/intro.html?x=1\">b</a> <img src=\"/site/img/a.png\" alt=\"c\" "
      "/> <a href=\"https://x.org\">d</a></p>\n");

  // The page exists in the scope, so the failure comes from using it as an image and not from a
  // missing page.
  const auto image = render("![a](page:guide/intro)\n", inputs);
  ASSERT_FALSE(image);
  const auto *page = std::get_if<PageReference>(&image.error());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->reason, "a page reference cannot be used as an image source");
  EXPECT_FALSE(page->draft);

  scope.drafts.insert("en:soon");
  const auto draft = render("x [soon](page:soon#top)\n", inputs);
  ASSERT_FALSE(draft);
  const auto &draft_error = std::get<PageReference>(draft.error());
  EXPECT_TRUE(draft_error.draft);
  // The reference is reported without its page: prefix but with its fragment, and the span below
  // covers the whole link from its opening bracket.
  EXPECT_EQ(draft_error.reference, "soon#top");
  EXPECT_EQ(draft_error.span, (SourceRange{2, 23}));

  const auto asset = render("[x](asset:nope.png)\n", inputs);
  ASSERT_FALSE(asset);
  EXPECT_EQ(std::get<AssetReference>(asset.error()).reference, "nope.png");

  // Without scopes, targets stay as written.
  EXPECT_EQ(html_of("[a](page:x) [b](asset:y)\n"),
            "<p><a href=\"page:x\">a</a> <a href=\"asset:y\">b</a></p>\n");
}

TEST(Markers, ReplaceWholeParagraphsOrStandInline) {
  const std::vector<RendererMarker> markers{{"ZMARKB", "<figure>B</figure>\n", true},
                                            {"ZMARKI", "<span>I</span>", false}};
  PassInputs inputs;
  inputs.markers = markers;
  // The first paragraph is exactly the block marker and loses its p element. The same marker
  // inside a sentence is put inline, and the paragraph around it stays.
  EXPECT_EQ(html_of("ZMARKB\n\nsee ZMARKB and ZMARKI.\n", inputs),
            "<figure>B</figure>\n<p>see <figure>B</figure>\n and <span>I</span>.</p>\n");
}

// The run of three at the end shows the step after a match: the double marker takes bytes 10 and
// 11, the search goes on at 12, and the single marker takes what is left. Touching markers leave
// no empty text between them.
TEST(Markers, StandInOrderWhenRepeatedOverlappingOrTied) {
  const std::vector<RendererMarker> markers{
      {"QQ", "<b>", false}, {"Q", "<i>", false}, {"XQ", "<u>", false}};
  PassInputs inputs;
  inputs.markers = markers;
  // "QQ" wins a tie with "Q" by being listed first; "XQ" starts earlier than
  // either and so takes its "Q" away from them.
  EXPECT_EQ(html_of("aQQbQcXQQdQQQ\n", inputs), "<p>a<b>b<i>c<u><i>d<b><i></p>\n");
}

TEST(Tables, AreWrappedOnlyWithAScrollMessage) {
  const std::string table = "| a |\n|---|\n| 1 |\n";
  PassInputs inputs;
  inputs.scroll_message = "Scroll <table> & more";
  // The table sits in a block quote to show that the wrapper goes inside the quote, directly
  // around the table, and that the label is escaped for its attribute.
  const std::string wrapped = html_of("> | a |\n> |---|\n> | 1 |\n", inputs);
  EXPECT_TRUE(wrapped.starts_with(
      "<blockquote>\n<div class=\"zarvo-table-scroll\" tabindex=\"0\" role=\"region\" "
      "aria-label=\"Scroll &lt;table&gt; &amp; more\">\n<table>"))
      << wrapped;
  EXPECT_TRUE(wrapped.ends_with("</table>\n</div>\n</blockquote>\n")) << wrapped;
  EXPECT_TRUE(html_of(table).starts_with("<table>"));

  inputs.scroll_message = "s";
  // Two tables in one text must each get a wrapper of their own, closed before the paragraph that
  // follows.
  const std::string two =
      html_of("Before\n\n" + table + "\nBetween\n\n" + table + "\nAfter\n", inputs);
  const std::string open = "<div class=\"zarvo-table-scroll\" tabindex=\"0\" role=\"region\" "
                           "aria-label=\"s\">\n<table>";
  const std::string body = "<thead>\n<tr>\n<th>a</th>\n</tr>\n</thead>\n<tbody>\n<tr>\n"
                           "<td>1</td>\n</tr>\n</tbody>\n</table>\n</div>\n";
  EXPECT_EQ(two, "<p>Before</p>\n" + open + "\n" + body + "<p>Between</p>\n" + open + "\n" + body +
                     "<p>After</p>\n");
}

} // namespace
} // namespace zarvo::markdown
