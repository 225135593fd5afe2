#include "src/site/source_files/path_set.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace zarvo::site {
namespace {

// Membership must agree with the equality of std::filesystem::path, which
// the claimed-file sets were built on before.
TEST(PathSet, MembershipFollowsPathEquality) {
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

// Every path of up to five bytes drawn from a name byte, "." and "/" meets
// every other: roots, runs of separators, "." and ".." pieces and trailing
// separators in every combination.
TEST(PathSet, MembershipFollowsPathEqualityForEveryShortPath) {
  std::vector<std::string> paths = {""};
  for (std::size_t from = 0; from < paths.size(); ++from) {
    if (paths[from].size() < 5) {
      for (const char byte : {'a', '.', '/'}) {
        paths.push_back(paths[from] + byte);
      }
    }
  }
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
  b.insert("content/en/a.md");
  a.merge(b);
  EXPECT_EQ(a.size(), 2u);
  EXPECT_TRUE(b.empty());
  EXPECT_TRUE(a.contains("content/en/b.md"));
  PathSet empty;
  empty.merge(a);
  EXPECT_EQ(empty.size(), 2u);
  EXPECT_TRUE(a.empty());
}

} // namespace
} // namespace zarvo::site
