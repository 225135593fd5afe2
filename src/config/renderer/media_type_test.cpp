/*
 * Checks the normal form through pairs of input and expected output, where nullopt stands for a
 * text that is refused, and the extraction of the top-level type.
 */
#include "src/config/renderer/media_type.h"

#include <gtest/gtest.h>

namespace zarvo::config {
namespace {

TEST(NormalizeMediaType, SerializesTheParsedType) {
  // In the case with "a=1;A=2;b", A becomes a second "a" and loses to the first, and b has no
  // value.
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"image/png", "image/png"},
      {" Image/SVG+XML \t", "image/svg+xml"},
      {"text/plain; Charset=UTF-8", "text/plain;charset=UTF-8"},
      {"text/plain;a=1;A=2;b", "text/plain;a=1"},
      {"text/plain;a=\"x y\\\"z\"", "text/plain;a=\"x y\\\"z\""},
      {"text/plain;a=\"tok\"", "text/plain;a=tok"},
      {"text/plain;a=", "text/plain"},
      {"image", std::nullopt},
      {"/png", std::nullopt},
      {"image/", std::nullopt},
      {"ima ge/png", std::nullopt},
      {"image/p(n)g", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto &[text, expected] : cases) {
    EXPECT_EQ(normalize_media_type(text), expected) << text;
  }
}

TEST(MediaTopLevelType, IsThePartBeforeTheSlash) {
  EXPECT_EQ(media_top_level_type("image/png"), "image");
  // The slash inside the parameter shows that the first one ends the type.
  EXPECT_EQ(media_top_level_type("text/plain;a=b/c"), "text");
}

} // namespace
} // namespace zarvo::config
