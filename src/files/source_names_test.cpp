/*
 * Checks the name rules on literal texts, without making files. The accented letter is spelled
 * both as U+00E9 and as "e" with the combining U+0301: different bytes, one NFC form, which the
 * key and collision cases rely on. Reported paths carry a prefix that the compared ones lack, so
 * mixing up the two would show.
 */
#include "src/files/source_names.h"

#include <gtest/gtest.h>

namespace zarvo::files {
namespace {

TEST(SourceNames, FileExtension) {
  const struct {
    const char *name;
    std::optional<std::string_view> extension;
  } cases[] = {
      {"post.page", "page"},    {"data.tar.toml", "toml"}, {".page", std::nullopt},
      {"..", std::nullopt},     {"..toml", "toml"},        {"x.", ""},
      {"README", std::nullopt}, {"a.Page", "Page"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(file_extension(c.name), c.extension) << c.name;
  }
}

TEST(SourceNames, Utf8PathsWithoutBackslashes) {
  EXPECT_TRUE(is_utf8_path_without_backslashes(""));
  // A root, "." and ".." pass here, though normalized_path_key refuses them.
  EXPECT_TRUE(is_utf8_path_without_backslashes("/abs/./caf\u00e9/../x"));
  EXPECT_FALSE(is_utf8_path_without_backslashes("a\\b"));
  EXPECT_FALSE(is_utf8_path_without_backslashes("a/\xFF/b"));
}

TEST(SourceNames, NormalizedKeys) {
  EXPECT_EQ(normalized_path_key("blog/cafe\u0301.page"), "blog/caf\u00e9.page");
  EXPECT_EQ(normalized_path_key("a//b/"), "a/b");
  EXPECT_EQ(normalized_path_key("../a"), std::nullopt);
  EXPECT_EQ(normalized_path_key("/a"), std::nullopt);
  // 0xC3 opens a two-byte sequence whose second byte is missing.
  EXPECT_EQ(normalized_path_key("a/\xC3"), std::nullopt);
}

TEST(SourceNames, CollisionsReportTheEarlierPathFirst) {
  const std::string composed = "caf\u00e9";
  const std::string decomposed = "cafe\u0301";
  auto pair = [](const std::string &relative) {
    return SourcePathPair{relative, "root/" + relative};
  };
  // Keys cover whole paths, so "a/b" meets neither "a" nor "b".
  EXPECT_EQ(detect_normalization_collisions({pair("a"), pair("b"), pair("a/b")}), std::nullopt);
  const auto files = detect_normalization_collisions(
      {pair("x"), pair(decomposed + ".page"), pair(composed + ".page")});
  ASSERT_TRUE(files);
  EXPECT_EQ(files->first, "root/" + decomposed + ".page");
  EXPECT_EQ(files->second, "root/" + composed + ".page");
  // Folders collide at the folders themselves, before their contents.
  const auto folders = detect_normalization_collisions(
      {pair(decomposed), pair(decomposed + "/a"), pair(composed), pair(composed + "/a")});
  // Position 2 meets position 0 and ends the search before position 3 could meet position 1.
  ASSERT_TRUE(folders);
  EXPECT_EQ(folders->second, "root/" + composed);
}

TEST(SourceNames, AnUnkeyablePairDoesNotHideLaterCollisions) {
  const auto found = detect_normalization_collisions({{"bad/\xFF", "r/bad/\xFF"},
                                                      {"cafe\u0301", "r/cafe\u0301"},
                                                      {"../up", "r/../up"},
                                                      {"caf\u00e9", "r/caf\u00e9"}});
  // Positions 0 and 2 get no key but still count, so the match is 3 with 1.
  ASSERT_TRUE(found);
  EXPECT_EQ(found->first, "r/cafe\u0301");
  EXPECT_EQ(found->second, "r/caf\u00e9");
}

} // namespace
} // namespace zarvo::files
