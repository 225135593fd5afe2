/*
 * Checks that versioned names are read, formed and split as the asset code expects. The reading
 * table gives each name its base and version, or no base where the name must count as unversioned.
 * Its accepted names come first, then the refused ones.
 */
#include "src/asset/versioned_name.h"

#include <gtest/gtest.h>

namespace zarvo::asset {
namespace {

// Dereferences the parse result unchecked, so the text must be a valid logical path.
files::LogicalPath id(std::string_view text) {
  return *files::parse_logical_path(text);
}

TEST(VersionedName, ReadsTheVersionOfTheStem) {
  struct Case {
    std::string_view name;
    std::optional<std::string_view> base; // absent: not versioned
    std::uint64_t version = 0;
  };
  const Case cases[] = {
      {"css/app.v12.css", "css/app.css", 12},
      {"js/lib.min.v3.js", "js/lib.min.js", 3},
      {"a.v1.v2.css", "a.v1.css", 2},
      {"app.v02.css", "app.css", 2},
      {"app.v+2.css", "app.css", 2},
      {"app.v18446744073709551615.css", "app.css", 18446744073709551615u},
      {"x//app.v7.css", "x//app.css", 7},
      {"notes.v2", std::nullopt},
      {"app.v0.css", std::nullopt},
      {"app.v00.css", std::nullopt},
      {"app.vx.css", std::nullopt},
      {"app.v.css", std::nullopt},
      {"app.v+.css", std::nullopt},
      {"app.v-2.css", std::nullopt},
      {"app.v++2.css", std::nullopt},
      {"app.v2x.css", std::nullopt},
      {"app.v18446744073709551616.css", std::nullopt},
      {".v2.png", std::nullopt},
      {".v2", std::nullopt},
      {"app.css", std::nullopt},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const auto versioned = parse_versioned_name(id(c.name));
    // A mismatch ends the test here, which keeps the base below from being read when it is absent.
    // "notes.v2" has none because its last dot makes "v2" the extension, leaving no marker in the
    // stem.
    ASSERT_EQ(versioned.has_value(), c.base.has_value());
    if (versioned) {
      EXPECT_EQ(versioned->base.path().native(), *c.base);
      EXPECT_EQ(versioned->version, c.version);
    }
  }
}

TEST(VersionedName, FormsTheNameOfAVersion) {
  EXPECT_EQ(versioned_id(id("css/app.css"), 12).path().native(), "css/app.v12.css");
  // Without an extension the version ends the name, and parse_versioned_name does not read such a
  // name back as versioned.
  EXPECT_EQ(versioned_id(id("notes"), 2).path().native(), "notes.v2");
  EXPECT_EQ(versioned_id(id(".hidden"), 3).path().native(), ".hidden.v3");
}

TEST(VersionedName, SplitsAtTheLastDot) {
  EXPECT_EQ(split_file_name("a.tar.gz").stem, "a.tar");
  EXPECT_EQ(split_file_name("a.tar.gz").extension, "gz");
  EXPECT_EQ(split_file_name(".license").stem, ".license");
  EXPECT_FALSE(split_file_name(".license").extension);
  EXPECT_FALSE(split_file_name("README").extension);
  // A trailing dot gives an extension that is present but empty, so joining the parts again keeps
  // the dot.
  EXPECT_EQ(split_file_name("a.").extension, "");
}

} // namespace
} // namespace zarvo::asset
