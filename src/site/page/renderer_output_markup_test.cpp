/*
 * Checks the markup, the resource records and the picture size rules without running a renderer.
 * The fixture supplies a request, its place and a resources vector, and each fixture test passes
 * hand-made outputs to renderer_output_markup. The vector grows across the calls within one test,
 * so later assertions count what earlier calls left there. The two plain tests call the dimension
 * functions directly.
 */
#include "src/site/page/renderer_output_markup.h"

#include "src/asset/testing/image_bytes.h"
#include "src/markdown/picture/picture.h"

#include <gtest/gtest.h>

namespace zarvo::site {
namespace {

using asset::testing::png;
using markdown::Dimensions;

// An invalid path makes value() throw, which fails the test at once.
renderer::ResourceOutput resource(std::string path, std::string bytes) {
  return {output::validate_output_path(std::move(path)).value(), std::move(bytes)};
}

config::RendererProfile with_result(config::RendererResult result) {
  config::RendererProfile profile;
  profile.result = std::move(result);
  return profile;
}

// The place refers to the locale and takes the source, so both are declared before it and are
// constructed first.
class OutputMarkup : public ::testing::Test {
protected:
  const bcp47::Locale locale{"en", {}, {}, {}};
  const diagnostics::SharedSource source = std::make_shared<const diagnostics::DiagnosticSource>(
      diagnostics::DiagnosticSource{"text", "content/a.md", std::nullopt});
  RendererRequestPlace place{"/docs/", "guide/index.html", locale, "body", source};
  std::vector<RendererResourceFile> resources;

  markdown::RendererRequest request() const {
    markdown::RendererRequest r;
    r.profile = "p";
    r.output = markdown::OutputForm::resource;
    // Start and end offsets; the records turn them into a start and a length.
    r.span = {10, 30};
    return r;
  }
};

// The same SVG output is sent with and without class names, because only class names bring in the
// XML check and its rewriting.
TEST_F(OutputMarkup, EmbeddedTextStaysAsItIsUnlessAClassIsAdded) {
  markdown::RendererRequest r = request();
  r.output = markdown::OutputForm::embedded;
  const auto svg = with_result(config::SvgResult{{config::RendererOutputForm::embedded},
                                                 config::RendererOutputForm::embedded});
  EXPECT_EQ(
      renderer_output_markup(r, svg, place, {renderer::EmbeddedOutput{"<svg/>\n"}, {}}, resources),
      "<svg/>\n");
  r.class_names = "wide \"x\"";
  EXPECT_EQ(
      renderer_output_markup(r, svg, place, {renderer::EmbeddedOutput{"<svg/>\n"}, {}}, resources),
      "<svg class=\"wide &quot;x&quot;\"/>\n");
  // The class names are still set from the step above, so the duplicate attribute is found.
  // Without them this text would be returned unchecked.
  const auto refused = renderer_output_markup(
      r, svg, place, {renderer::EmbeddedOutput{"<svg a='1' a='2'/>"}, {}}, resources);
  ASSERT_FALSE(refused);
  const auto &failed = std::get<markdown::RendererFailed>(refused.error());
  EXPECT_EQ(failed.message, "renderer returned malformed SVG: duplicate attribute a");
  EXPECT_EQ(failed.span, (markdown::SourceRange{10, 30}));
  EXPECT_TRUE(resources.empty());
}

// Covers the three kinds of single resource in turn: an image, a link and an SVG.
TEST_F(OutputMarkup, ImagesAndLinksGetEscapedMarkupAndOneRecord) {
  markdown::RendererRequest r = request();
  r.alt = "A & \"B\"";
  // The bytes "PNG" are no real image header; that does no harm, because a single image is written
  // without reading its dimensions.
  EXPECT_EQ(renderer_output_markup(r, with_result(config::ImageResult{"png", "image/png"}), place,
                                   {resource("dir/fi'le.png", "PNG"), {}}, resources),
            "<img src=\"/docs/dir/fi&#39;le.png\" alt=\"A &amp; &quot;B&quot;\">");
  // With alt cleared and label set, the link's text and its record's label can only come from
  // label.
  r.alt.reset();
  r.label = "<Manual>";
  r.licensing = markdown::RequestLicensingRecord{"site"};
  EXPECT_EQ(renderer_output_markup(r, with_result(config::LinkResult{"pdf", "application/pdf"}),
                                   place, {resource("my manual#1.pdf", "%PDF"), {}}, resources),
            "<a href=\"/docs/my%20manual%231.pdf\">&lt;Manual&gt;</a>");
  // One record from the image call and one from the link call, in call order.
  ASSERT_EQ(resources.size(), 2u);
  EXPECT_EQ(resources[0].media_type, "image/png");
  EXPECT_EQ(resources[0].requests[0].kind, "image");
  EXPECT_EQ(resources[0].requests[0].label, "A & \"B\"");
  const RendererResourceFile &link = resources[1];
  EXPECT_EQ(link.path, "my manual#1.pdf"); // the file keeps its name
  EXPECT_EQ(link.bytes, "%PDF");
  EXPECT_EQ(link.media_type, "application/pdf");
  ASSERT_EQ(link.requests.size(), 1u);
  const RendererResourceRequest &producer = link.requests[0];
  EXPECT_EQ(producer.description, "renderer resource");
  EXPECT_EQ(producer.kind, "link");
  EXPECT_EQ(producer.label, "<Manual>");
  EXPECT_EQ(producer.page_output, "guide/index.html");
  EXPECT_EQ(producer.content, "body");
  EXPECT_EQ(producer.position, 10u);
  // The request's range 10 to 30 is recorded as start 10 and length 20.
  EXPECT_EQ(producer.span, (diagnostics::Span{10, 20}));
  EXPECT_EQ(producer.source_code, source);
  EXPECT_EQ(std::get<markdown::RequestLicensingRecord>(producer.licensing).id, "site");

  // SvgResult carries no media type here, so this reaches the fallback type.
  const auto svg = with_result(config::SvgResult{{config::RendererOutputForm::resource},
                                                 config::RendererOutputForm::resource});
  renderer_output_markup(request(), svg, place, {resource("d.svg", "<svg/>"), {}}, resources);
  EXPECT_EQ(resources.back().media_type, "image/svg+xml");
}

// One success and one refusal share the resources vector, which shows that the refused picture
// adds nothing.
TEST_F(OutputMarkup, PicturesRecordLightThenDark) {
  markdown::RendererRequest r = request();
  r.alt = "Graph";
  r.width = 333;
  config::RendererProfile profile = with_result(config::PictureResult{"png", false, "image/png"});
  // Both this record and the request's ProfileLicensingRecord are needed for default_place to be
  // filled.
  profile.licensing_record = config::ProfileLicensingRecord{"site", {4, 6}, source};
  r.licensing = markdown::ProfileLicensingRecord{"site"};
  const auto html = renderer_output_markup(
      r, profile, place, {resource("l.png", png(800, 600)), resource("d.png", png(400, 300))},
      resources);
  ASSERT_TRUE(html);
  // Only the width 333 is given, so the height comes from the light image: 600 * 333 / 800 is
  // 249.75, rounded to 250.
  EXPECT_EQ(*html, markdown::write_picture_html("/docs/l.png", "/docs/d.png", "Graph", std::nullopt,
                                                std::nullopt, Dimensions{333, 250}));
  ASSERT_EQ(resources.size(), 2u);
  EXPECT_EQ(resources[0].path, "l.png");
  EXPECT_EQ(resources[0].requests[0].description, "light picture renderer resource");
  EXPECT_EQ(resources[1].requests[0].description, "dark picture renderer resource");
  EXPECT_EQ(resources[1].requests[0].kind, "image");
  EXPECT_EQ(resources[1].requests[0].label, "Graph");
  ASSERT_TRUE(resources[0].requests[0].default_place);
  EXPECT_EQ(resources[0].requests[0].default_place->span, (diagnostics::Span{4, 6}));

  // 400x400 against 800x600 compares 240000 with 320000, so the picture is refused before either
  // file is recorded.
  const auto skewed = renderer_output_markup(
      r, profile, place, {resource("l.png", png(800, 600)), resource("d.png", png(400, 400))},
      resources);
  ASSERT_FALSE(skewed);
  EXPECT_EQ(std::get<markdown::RendererFailed>(skewed.error()).message,
            "light and dark picture images have different aspect ratios");
  // Still the two records of the first picture.
  EXPECT_EQ(resources.size(), 2u);
}

TEST(PictureDimensions, FollowTheOptionsAndTheLightImage) {
  using Result = std::expected<std::optional<Dimensions>, std::string>;
  const Dimensions light{800, 600};
  // Each row gives the light and dark sizes, the width and height options and the expected result.
  // Height 1 derives width 1, as 800 / 600 rounds down. A light image of 1x4294967295 with width 2
  // would need twice that height, so the height stops at the 32-bit maximum. A light width of 0
  // cannot be a divisor and is refused.
  const struct {
    std::optional<Dimensions> light, dark;
    std::optional<std::uint32_t> width, height;
    Result expected;
  } cases[] = {
      {light, Dimensions{400, 300}, {}, {}, light},
      {light,
       Dimensions{400, 400},
       {},
       {},
       std::unexpected("light and dark picture images have different aspect ratios")},
      {light, {}, 333, {}, Dimensions{333, 250}},
      {light, {}, {}, 1, Dimensions{1, 1}},
      {light,
       {},
       400,
       400,
       std::unexpected("picture width and height would distort the light image")},
      {light, {}, 400, 300, Dimensions{400, 300}},
      {{}, {}, 400, 400, Dimensions{400, 400}},
      {{}, {}, 400, {}, std::unexpected("picture cannot derive the missing dimension")},
      {Dimensions{0, 5},
       {},
       400,
       {},
       std::unexpected("picture cannot derive the missing dimension")},
      {Dimensions{1, 4294967295}, {}, 2, {}, Dimensions{2, 4294967295}},
      {{}, {}, {}, {}, std::nullopt},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(picture_dimensions(c.light, c.dark, c.width, c.height), c.expected);
  }
}

TEST(ImageBytesDimensions, TellTheFormatByItsFirstBytes) {
  EXPECT_EQ(image_bytes_dimensions(png(7, 9)), (Dimensions{7, 9}));
  // The explicit length 13 keeps the NUL bytes, at which a plain literal would end. The size is
  // stored low byte first, giving 5 and 3.
  EXPECT_EQ(image_bytes_dimensions(std::string("GIF89a\x05\x00\x03\x00\x00\x00\x00", 13)),
            (Dimensions{5, 3}));
  EXPECT_EQ(image_bytes_dimensions("<svg/>"), std::nullopt);
  // Twelve bytes hold the whole PNG signature but not the width and height, so the format is
  // recognised and the read still gives nothing.
  EXPECT_EQ(image_bytes_dimensions(png(7, 9).substr(0, 12)), std::nullopt);
}

} // namespace
} // namespace zarvo::site
