/*
 * Exercises picture blocks from field parsing to the finished event list. A fake asset scope
 * supplies images of chosen sizes, and a helper builds blocks around them, so each case varies
 * just the fields or sources it is about. The tests cover dimensions, error messages with their
 * spans, the HTML text, and the pass over a parsed document.
 */
#include "src/markdown/picture/picture.h"

#include "lib/commonmark/parse.h"
#include "src/markdown/picture/checks.h"
#include "src/markdown/testing/fake_scope.h"

#include <gtest/gtest.h>

namespace zarvo::markdown {
namespace {

// The sizes are picked for their ratios: light and dark are both 3:2 and can be paired, and wide
// is 6:5 and clashes with light. The small and strip images force rounding, while unknown and zero
// stand for images without usable dimensions.
testing::FakeScope scope() {
  testing::FakeScope s;
  s.image("img/light.png", Dimensions{1200, 800})
      .image("img/dark.png", Dimensions{600, 400})
      .image("img/wide.png", Dimensions{600, 500})
      .image("img/unknown.png", std::nullopt)
      .image("img/zero.png", Dimensions{0, 800})
      .image("img/small.png", Dimensions{3, 2})
      .image("img/strip.png", Dimensions{1000, 1});
  // Resolves like the others but is not an image, which separates the non-image error from the
  // not-found one.
  s.assets["docs/readme.txt"] = {"/site/docs/readme.txt", std::nullopt, false};
  return s;
}

// A picture block with the given fields between its fences.
std::string block(std::string_view fields, std::string_view light = "img/light.png",
                  std::string_view dark = "img/dark.png") {
  // The alt text holds double quotes inside a TOML literal string, so it reads without escapes and
  // still exercises attribute escaping. Extra fields must end with a line feed, because the
  // closing fence follows them directly.
  return ":::picture\nalt = 'A \"b\"'\nlight = 'asset:" + std::string(light) +
         "'\ndark = 'asset:" + std::string(dark) + "'\n" + std::string(fields) + ":::\n";
}

std::expected<std::optional<PictureDirective>, MarkdownError> parse(const std::string &text) {
  static const testing::FakeScope assets = scope();
  return parse_picture_directive(text, 0, &assets);
}

// A failed parse is recorded as a test failure here, so the empty result it returns cannot pass
// for a picture without dimensions.
std::optional<Dimensions> dimensions(const std::string &text) {
  auto picture = parse(text);
  EXPECT_TRUE(picture && *picture) << (picture ? "" : error_text(picture.error()));
  return picture && *picture ? (*picture)->dimensions : std::nullopt;
}

TEST(PictureDimensions, AreGivenDerivedOrDetected) {
  // The missing side follows the light image: 600 * 800 / 1200 = 400.
  EXPECT_EQ(dimensions(block("width = 600\n")), (Dimensions{600, 400}));
  // 333 * 1200 / 800 is 499.5, which rounds up to 500.
  EXPECT_EQ(dimensions(block("height = 333\n")), (Dimensions{500, 333}));
  EXPECT_EQ(dimensions(block("width = 1200\nheight = 800\n")), (Dimensions{1200, 800}));
  EXPECT_EQ(dimensions(block("")), (Dimensions{1200, 800}));
  // 1 * 2 / 3 is about 0.67 and rounds to 1.
  EXPECT_EQ(dimensions(block("width = 1\n", "img/small.png", "img/small.png")), (Dimensions{1, 1}));
  // The light image has no dimensions, so the given pair is taken without a ratio check.
  EXPECT_EQ(dimensions(block("width = 640\nheight = 480\n", "img/unknown.png")),
            (Dimensions{640, 480}));
  EXPECT_EQ(dimensions(block("", "img/unknown.png")), std::nullopt);
  // The light image's size is known, yet it is not used, because the dark image has none.
  EXPECT_EQ(dimensions(block("", "img/light.png", "img/unknown.png")), std::nullopt);
  // The largest accepted width: times 800 it no longer fits 32 bits, so the derivation needs wider
  // arithmetic to reach 2863311530.
  EXPECT_EQ(dimensions(block("width = 4294967295\n")), (Dimensions{4294967295u, 2863311530u}));
  // A derived side that rounds to nothing keeps one pixel.
  EXPECT_EQ(dimensions(block("width = 1\n", "img/strip.png", "img/strip.png")), (Dimensions{1, 1}));
}

TEST(PictureDimensions, AZeroDetectedSizeCountsAsNoDimensions) {
  // A reader that reports a zero width must not become a divisor.
  EXPECT_EQ(dimensions(block("", "img/zero.png", "img/zero.png")), std::nullopt);
  // The light and dark images are not compared either, since a zero width leaves the light one
  // without dimensions.
  EXPECT_EQ(dimensions(block("width = 640\nheight = 480\n", "img/zero.png", "img/dark.png")),
            (Dimensions{640, 480}));
  // The dark image's usable size does not help: a missing side is derived from the light image.
  const auto derived = parse(block("height = 100\n", "img/zero.png", "img/dark.png"));
  ASSERT_FALSE(derived);
  EXPECT_EQ(std::get<InvalidPicture>(derived.error()).message,
            "Markdown picture cannot derive the missing dimension");
}

TEST(PictureDirectives, FailWithTheRowOfTheirFault) {
  // Each row contains a fault and the error expected for it. An empty `at` stands for faults
  // reported on the whole block, such as a missing closing fence or a missing key.
  const struct {
    std::string text;
    std::string message;
    std::string label;
    std::string at; // the text under the span; "" for the whole block
  } cases[] = {
      {":::picture\nalt = 'A'\n\n", "Markdown picture directive is missing its closing colon fence",
       "unterminated picture directive", ""},
      {":::picture\nalt = 'x'\nlight = 'asset:img/light.png'\n:::\n",
       "invalid Markdown picture fields: missing field `dark`", "invalid picture field", ""},
      {block("title = 'x'\n"),
       "invalid Markdown picture fields: unknown field `title`, expected one of `alt`, `light`, "
       "`dark`, `caption`, `class`, `width`, `height`",
       "invalid picture field", "title"},
      {block("width = -1\n"),
       "invalid Markdown picture fields: invalid value: integer `-1`, "
       "expected u32",
       "invalid picture field", "-1"},
      {block("width = 'wide'\n"),
       "invalid Markdown picture fields: invalid type: string \"wide\", expected u32",
       "invalid picture field", "'wide'"},
      {block("caption = '  '\n"), "Markdown picture caption must not be empty", "empty caption",
       "'  '"},
      {block("", "img/light.png", "img/wide.png"),
       "light and dark Markdown picture assets have different aspect ratios",
       "dark image ratio differs here", "'asset:img/wide.png'"},
      {":::picture\nalt = ''\nlight = 'img/a.png'\ndark = 'asset:img/dark.png'\n:::\n",
       "Markdown picture light source must use an asset: reference", "unchecked picture source",
       "'img/a.png'"},
      {block("", "img/light.png", "img/gone.png"),
       "could not resolve Markdown picture dark asset img/gone.png: asset img/gone.png was not "
       "found",
       "invalid picture asset reference", "'asset:img/gone.png'"},
      {block("", "docs/readme.txt"), "Markdown picture light source is not an image asset",
       "non-image picture source", "'asset:docs/readme.txt'"},
      {block("height = 0\n"), "Markdown picture dimensions must be positive integers",
       "zero dimension", "0"},
      {block("width = 600\nheight = 300\n"),
       "Markdown picture width and height would distort the light image",
       "height does not preserve the image ratio", "300"},
      {block("width = 640\n", "img/unknown.png"),
       "Markdown picture cannot derive the missing dimension", "one dimension is insufficient here",
       "640"},
      {block("class = 'a a'\n"), "Markdown picture class must not repeat a token",
       "invalid picture class", "'a a'"},
      {block("class = ''\n"), "Markdown picture class must not be empty", "invalid picture class",
       "''"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    // The seven bytes of introduction put the block at a base other than zero, so a span that was
    // not shifted by the base would select the wrong text below.
    const std::string text = "intro\n\n" + c.text;
    static const testing::FakeScope assets = scope();
    const auto picture = parse_picture_directive(text.substr(7), 7, &assets);
    ASSERT_FALSE(picture);
    const auto &error = std::get<InvalidPicture>(picture.error());
    EXPECT_EQ(error.message, c.message);
    EXPECT_EQ(error.label, c.label);
    EXPECT_FALSE(error.help.empty());
    // Cutting the span out of the full text checks both of its ends and shows the offending source
    // when a case fails.
    const std::string at = text.substr(error.span.start, error.span.end - error.span.start);
    EXPECT_EQ(at, c.at.empty() ? c.text : c.at);
  }
}

TEST(PictureDirectives, NeedAnAssetScopeAndAnExactOpeningLine) {
  const auto unscoped = parse_picture_directive(block(""), 0, nullptr);
  ASSERT_FALSE(unscoped);
  EXPECT_EQ(std::get<InvalidPicture>(unscoped.error()).message,
            "Markdown pictures require checked asset resolution");
  // A longer name, a shorter fence and a trailing space each make the text an ordinary paragraph,
  // so the expected result is an empty optional and not an error.
  for (std::string_view opening : {":::pictures\n", "::picture\n", ":::picture \n"}) {
    EXPECT_EQ(parse(std::string(opening) + "alt = 'x'\n:::\n"), std::nullopt);
  }
}

TEST(PictureHtml, WritesThePictureWithItsDarkSource) {
  EXPECT_EQ(write_picture_html("/l.png", "/d.png", "A", std::nullopt, std::nullopt, std::nullopt),
            "<picture><source media=\"(prefers-color-scheme: dark)\" srcset=\"/d.png\"><img "
            "src=\"/l.png\" alt=\"A\"></picture>\n");
  // The same double quote is written as an entity in the alt attribute but stays as it is in the
  // caption, which is element text.
  EXPECT_EQ(write_picture_html("/l.png", "/d.png", "Say \"hi\"", "A & B <1> \"q\"", "hero wide",
                               Dimensions{600, 400}),
            "<figure class=\"hero wide\">\n<picture class=\"hero wide\"><source "
            "media=\"(prefers-color-scheme: dark)\" srcset=\"/d.png\"><img src=\"/l.png\" "
            "width=\"600\" height=\"400\" alt=\"Say &quot;hi&quot;\"></picture>\n"
            "<figcaption>A &amp; B &lt;1&gt; \"q\"</figcaption>\n</figure>\n");
}

TEST(PicturePass, ReplacesPictureParagraphsAndKeepsOthers) {
  // The first paragraph and its blank line take six bytes, which is the range start expected of
  // the picture. The last paragraph resembles a picture block but must survive as text.
  const std::string text = "Text\n\n" + block("width = 600\nclass = ' hero  wide '\n") +
                           "\n:::pictures\nalt = 'x'\n:::\n";
  static const testing::FakeScope assets = scope();
  // The events must come from this same text, because the pass uses their ranges to cut out each
  // paragraph's source.
  auto events = expand_picture_directives(text, commonmark::parse(text), &assets);
  ASSERT_TRUE(events);
  // Three events for the first paragraph, one for the picture and seven for the last paragraph.
  ASSERT_EQ(events->size(), 11u); // two paragraphs of text around the picture
  EXPECT_EQ((*events)[3].kind, commonmark::Kind::html);
  EXPECT_EQ((*events)[3].text,
            "<picture class=\"hero wide\"><source media=\"(prefers-color-scheme: dark)\" "
            "srcset=\"/site/img/dark.png\"><img src=\"/site/img/light.png\" width=\"600\" "
            "height=\"400\" alt=\"A &quot;b&quot;\"></picture>\n");
  EXPECT_EQ((*events)[3].range.start, 6u);
  // The following paragraph has moved up directly behind the picture, with nothing left of the
  // dropped events.
  EXPECT_TRUE((*events)[4].is_start(commonmark::Tag::paragraph));
}

} // namespace
} // namespace zarvo::markdown
