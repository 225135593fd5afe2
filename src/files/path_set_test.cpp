/*
 * Holds PathSet to the equality of std::filesystem::path, which is computed during the run as the
 * expected answer, first for chosen pairs and then for every pairing of the generated short texts.
 * The last test covers merge, which works differently when the receiving set is empty.
 */
#include "src/files/path_set.h"
#include "src/files/testing/short_path_texts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace zarvo::files {
namespace {

// Membership must agree with the equality of std::filesystem::path, which
// the claimed-file sets were built on before.
TEST(PathSet, MembershipFollowsPathEquality) {
  // No row states its answer. "/site/a.md" and "//site/a.md" share a key because a run of leading
  // separators is one root, while "content/en/" differs from "content/en" by the empty component
  // at its end.
  const std::vector<std::pair<const char *, const char *>> pairs = {
      {"content/en/a.md", "content/en/a.md"},
      {"content//en/a.md", "content/en/a.md"},
      {"content/en/a.md", "content/en/b.md"},
      {"/site/a.md", "site/a.md"},
      {"/site/a.md", "//site/a.md"},
      {"content/en/", "content/en"},
      {"content/./en/a.md", "content/en/a.md"},
      {"a/b", "a\\b"},
      {"a", "a/"},
      {"", "."},
      {"x/y.md", "x/y.md/"},
      {"./a", "a"},
  };
  for (const auto &[first, second] : pairs) {
    PathSet set;
    set.insert(first);
    EXPECT_EQ(set.contains(second), std::filesystem::path(first) == std::filesystem::path(second))
        << first << " and " << second;
  }
}

// Every short path meets every other.
TEST(PathSet, MembershipFollowsPathEqualityForEveryShortPath) {
  const std::vector<std::string> paths = files::testing::short_path_texts();
  for (const std::string &first : paths) {
    PathSet set;
    set.insert(first);
    for (const std::string &second : paths) {
      ASSERT_EQ(set.contains(second), std::filesystem::path(first) == std::filesystem::path(second))
          << '"' << first << "\" and \"" << second << '"';
    }
  }
}

TEST(PathSet, MergeTakesEveryMember) {
  PathSet a;
  PathSet b;
  a.insert("content/en/a.md");
  b.insert("content/en/b.md");
  // Held by both sets, so the merged size is 2 and not 3.
  b.insert("content/en/a.md");
  a.merge(b);
  EXPECT_EQ(a.size(), 2u);
  EXPECT_TRUE(b.empty());
  EXPECT_TRUE(a.contains("content/en/b.md"));
  PathSet empty;
  // An empty receiver swaps its table with the other's, which must still leave the other empty.
  empty.merge(a);
  EXPECT_EQ(empty.size(), 2u);
  EXPECT_TRUE(a.empty());
}

} // namespace
} // namespace zarvo::files
