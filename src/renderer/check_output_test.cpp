/*
 * Runs check_renderer_output over pairs of result type and form, and compares outputs and error
 * texts. with_result wraps a result in an otherwise default profile, and checked_text flattens the
 * outcome into one string, so a single table can hold successes and failures alike. The later
 * tests look at how a resource is named from its bytes and extension, and at its bytes staying as
 * they were.
 */
#include "src/renderer/check_output.h"

#include <gtest/gtest.h>

namespace zarvo::renderer {
namespace {

using enum config::RendererOutputForm;

// The other fields can stay at their defaults because the check reads nothing from the profile but
// its result.
config::RendererProfile with_result(config::RendererResult result) {
  config::RendererProfile profile;
  profile.result = std::move(result);
  return profile;
}

// The prefix keeps the three outcomes apart, so an embedded text that reads like an error cannot
// pass for one. A resource shows its path and byte count, not its content.
std::string checked_text(const std::expected<RendererOutput, std::string> &output) {
  if (!output) {
    return "failure: " + output.error();
  }
  if (const auto *embedded = std::get_if<EmbeddedOutput>(&*output)) {
    return "embedded: " + embedded->text;
  }
  const auto &resource = std::get<ResourceOutput>(*output);
  return "resource: " + resource.path.text() + " " + std::to_string(resource.bytes.size());
}

TEST(CheckRendererOutput, GivesEachFormAndResultItsOutput) {
  struct Case {
    config::RendererResult result;
    config::RendererOutputForm form;
    std::string bytes;
    std::string expected;
  };
  // The bytes C2 A0 are a no-break space: valid UTF-8, but trimmed away, so that row ends as
  // empty. FF cannot occur in UTF-8 at all. A blank SVG fails as malformed because the XML check
  // runs before the test for emptiness. The picture row is parsed as SVG because its flag is true,
  // and "<g/>" then fails on its root element.
  const Case cases[] = {
      {config::HtmlResult{}, embedded, "<b>x</b>\n", "embedded: <b>x</b>\n"},
      {config::HtmlResult{}, embedded, " \n\xC2\xA0",
       "failure: renderer returned empty embedded output"},
      {config::HtmlResult{}, embedded, "\xFF",
       "failure: HTML renderer returned non-UTF-8 embedded output"},
      {config::HtmlResult{}, resource, "x",
       "failure: selected renderer result cannot produce a resource"},
      {config::MathmlResult{}, embedded, "<?xml version='1.0'?><math/>", "embedded: <math/>"},
      {config::MathmlResult{}, resource, "<math/>",
       "failure: selected renderer result cannot produce a resource"},
      {config::SvgResult{{embedded}, embedded}, embedded, " ",
       "failure: renderer returned malformed SVG"},
      {config::SvgResult{{resource}, resource}, resource, "<html/>",
       "failure: renderer returned SVG with a different document element"},
      {config::ImageResult{"png", "image/png"}, resource, "",
       "failure: renderer returned empty output"},
      {config::ImageResult{"png", "image/png"}, embedded, "PNG",
       "failure: selected renderer result cannot be embedded"},
      {config::PictureResult{"SVG", true, "image/svg+xml"}, resource, "<g/>",
       "failure: renderer returned SVG with a different document element"},
      {config::LinkResult{"pdf", "application/pdf"}, embedded, "%PDF",
       "failure: selected renderer result cannot be embedded"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(checked_text(check_renderer_output(with_result(c.result), c.form, c.bytes)),
              c.expected)
        << c.bytes;
  }
}

TEST(CheckRendererOutput, NamesResourcesByTheirBytesAndExtension) {
  const auto image = check_renderer_output(with_result(config::ImageResult{"png", "image/png"}),
                                           resource, "PNG bytes");
  ASSERT_TRUE(image) << image.error();
  const auto &file = std::get<ResourceOutput>(*image);
  EXPECT_EQ(file.bytes, "PNG bytes");
  EXPECT_TRUE(file.path.text().starts_with("zarvo-renderers/sha256-"));
  EXPECT_TRUE(file.path.text().ends_with(".png"));
  // A SHA-256 is 256 bits, four to a hexadecimal digit, hence 64 digits. With the 27 characters
  // around them the path is 91 long.
  EXPECT_EQ(file.path.text().size(), std::string("zarvo-renderers/sha256-.png").size() + 64);

  // The same bytes from another profile with the same extension give the same name.
  const auto link = check_renderer_output(with_result(config::LinkResult{"png", "application/x"}),
                                          resource, "PNG bytes");
  ASSERT_TRUE(link);
  EXPECT_EQ(std::get<ResourceOutput>(*link).path, file.path);

  // An SVG resource keeps its bytes as the program wrote them.
  const std::string svg = "<?xml version=\"1.0\"?>\n<svg/>";
  const auto drawn =
      check_renderer_output(with_result(config::SvgResult{{resource}, resource}), resource, svg);
  ASSERT_TRUE(drawn);
  // The XML check ran on these bytes too, but its rewritten text is not used, so the declaration
  // and the newline after it survive.
  EXPECT_EQ(std::get<ResourceOutput>(*drawn).bytes, svg);
  EXPECT_TRUE(std::get<ResourceOutput>(*drawn).path.text().ends_with(".svg"));
}

// A fixed digest catches a change in the hashing or in its hexadecimal form, which a value
// computed by the same library would follow unnoticed. The bytes "abc" are no GIF: the content of
// an image result is not examined.
TEST(CheckRendererOutput, NamesTheKnownDigest) {
  // The published SHA-256 test vector of "abc".
  const auto image =
      check_renderer_output(with_result(config::ImageResult{"gif", "image/gif"}), resource, "abc");
  ASSERT_TRUE(image);
  EXPECT_EQ(std::get<ResourceOutput>(*image).path.text(),
            "zarvo-renderers/"
            "sha256-ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad.gif");
}

} // namespace
} // namespace zarvo::renderer
