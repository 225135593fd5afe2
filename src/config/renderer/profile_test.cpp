/*
 * Checks variant selection and the two text forms of renderer results on hand-built values,
 * without parsing any configuration. The selection tests share one helper that fills in nothing
 * but the argument lists, then compare either the chosen list or the exact error text. The
 * description and kind-name tests pass result values straight to the functions and compare
 * strings.
 */
#include "src/config/renderer/profile.h"

#include <gtest/gtest.h>

namespace zarvo::config {
namespace {

// The fields not set here keep what a default-constructed profile gives them, so a test built on
// this can exercise selection only.
RendererProfile profile_with(std::optional<PlacementArguments> inline_arguments,
                             std::optional<PlacementArguments> block_arguments) {
  RendererProfile profile;
  profile.inline_arguments = std::move(inline_arguments);
  profile.block_arguments = std::move(block_arguments);
  return profile;
}

TEST(SelectRendererVariant, PicksTheListOfThePlacementAndAppearance) {
  const RendererProfile direct = profile_with(std::nullopt, DirectArguments{{"-b"}});
  const RendererProfile picture = profile_with(AppearanceArguments{{"-l"}, {"-d"}}, std::nullopt);
  // expected holds either the argument list or the error text, so one loop can judge both
  // outcomes. The profile pointers refer to the locals above, which outlive the table.
  struct Case {
    const RendererProfile *profile;
    RendererPlacement placement;
    RendererAppearance appearance;
    std::expected<std::vector<std::string>, std::string> expected;
  };
  const Case cases[] = {
      {&direct, RendererPlacement::block, RendererAppearance::single,
       std::vector<std::string>{"-b"}},
      {&direct, RendererPlacement::inline_request, RendererAppearance::single,
       std::unexpected("selected profile does not support this placement")},
      {&direct, RendererPlacement::block, RendererAppearance::light,
       std::unexpected("selected renderer profile has no appearance variants")},
      {&picture, RendererPlacement::inline_request, RendererAppearance::light,
       std::vector<std::string>{"-l"}},
      {&picture, RendererPlacement::inline_request, RendererAppearance::dark,
       std::vector<std::string>{"-d"}},
      {&picture, RendererPlacement::inline_request, RendererAppearance::single,
       std::unexpected("selected picture renderer requires an appearance variant")},
  };
  for (const Case &c : cases) {
    auto selected = select_renderer_variant(*c.profile, c.placement, c.appearance);
    if (c.expected) {
      // Stops the test before the dereference below if selection failed, and prints the error it
      // gave.
      ASSERT_TRUE(selected) << selected.error();
      EXPECT_EQ(selected->get(), *c.expected);
    } else {
      ASSERT_FALSE(selected);
      EXPECT_EQ(selected.error(), c.expected.error());
    }
  }
}

TEST(SelectRendererVariant, GivesTheProfilesOwnList) {
  const RendererProfile profile = profile_with(DirectArguments{{"x"}}, std::nullopt);
  auto selected = select_renderer_variant(profile, RendererPlacement::inline_request,
                                          RendererAppearance::single);
  ASSERT_TRUE(selected);
  // Compares addresses, because a copy of the list would have equal contents and still pass a
  // value check. The selected list therefore lives no longer than the profile.
  EXPECT_EQ(&selected->get(), &std::get<DirectArguments>(*profile.inline_arguments).arguments);
}

TEST(DescribeRendererResult, WritesEachVariantOnOneLine) {
  using enum RendererOutputForm;
  const std::pair<RendererResult, std::string> cases[] = {
      {HtmlResult{}, "Html"},
      {MathmlResult{}, "Mathml"},
      {SvgResult{{embedded, resource}, embedded},
       "Svg { materializations: {Embedded, Resource}, default_output: Embedded }"},
      {SvgResult{{resource}, resource},
       "Svg { materializations: {Resource}, default_output: Resource }"},
      {ImageResult{"png", "image/png"}, R"(Image { extension: "png", media_type: "image/png" })"},
      {PictureResult{"SVG", true, "image/svg+xml"},
       R"(Picture { extension: "SVG", svg: true, media_type: "image/svg+xml" })"},
      {LinkResult{"pdf", "application/pdf;q=\"a\\b\"\t\x01"},
       R"(Link { extension: "pdf", media_type: "application/pdf;q=\"a\\b\"\t\u{1}" })"},
  };
  for (const auto &[result, text] : cases) {
    EXPECT_EQ(describe_renderer_result(result), text);
  }
}

TEST(ResultKindName, IsTheConfigurationWord) {
  // Default-constructed results are enough, because these cases expect the word to follow from the
  // variant's type and not from its fields.
  EXPECT_EQ(result_kind_name(MathmlResult{}), "mathml");
  EXPECT_EQ(result_kind_name(PictureResult{}), "picture");
  EXPECT_EQ(result_kind_name(LinkResult{}), "link");
}

} // namespace
} // namespace zarvo::config
