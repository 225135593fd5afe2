/*
 * Checks the order, types, depths and failures of directory walks and single listings against real
 * temporary trees. Each test builds its own tree, and the walk tests turn the entries into short
 * texts through describe, so that one comparison covers order, depth, path and type together.
 */
#include "src/files/walk.h"

#include "src/files/testing/test_tree.h"
#include "src/files/testing/unprivileged.h"

#include <gtest/gtest.h>

namespace zarvo::files {
namespace {

using files::testing::TempTree;

// Each entry as "<depth> <path below the root> <type letter>".
std::vector<std::string> describe(const std::vector<WalkEntry> &entries,
                                  const std::filesystem::path &root) {
  std::vector<std::string> out;
  for (const WalkEntry &entry : entries) {
    const char *type = entry.type == FileType::directory ? "d"
                       : entry.type == FileType::regular ? "f"
                       : entry.type == FileType::symlink ? "l"
                                                         : "o";
    // The root relative to itself is ".", which is why the expected lists start with "0 . d" or "0
    // . l".
    out.push_back(std::to_string(entry.depth) + " " +
                  std::filesystem::path(entry.path).lexically_relative(root).string() + " " + type);
  }
  return out;
}

// Siblings are sorted by name, not by whole path: "a" is a prefix of "a-b" and "a.page" and so
// precedes both, and its contents follow it directly. Sorted as whole paths, "a/index.page" would
// come after them, as "/" (0x2F) is above "-" (0x2D) and "." (0x2E).
TEST(WalkDirectory, PreOrderWithSiblingsInByteOrder) {
  TempTree tree;
  tree.folder("b");
  tree.file("a.page");
  tree.file("A.page");
  tree.file("a/x/deep.txt");
  tree.file("a/index.page");
  tree.folder("a-b");
  auto walked = walk_directory(tree.root());
  ASSERT_TRUE(walked);
  EXPECT_EQ(describe(*walked, tree.root()),
            (std::vector<std::string>{"0 . d", "1 A.page f", "1 a d", "2 a/index.page f", "2 a/x d",
                                      "3 a/x/deep.txt f", "1 a-b d", "1 a.page f", "1 b d"}));
  EXPECT_EQ((*walked)[0].path, tree.root());
}

TEST(WalkDirectory, ListsLinksWithoutEnteringThem) {
  TempTree tree;
  tree.file("target/inside.txt");
  // The target is resolved from the link's own folder, "inner", so this link leads to a real
  // directory that a walk following links would enter.
  tree.link("inner/to-target", "../target");
  // The link's own type can be read although its target does not exist, so it is listed without an
  // error.
  tree.link("dangling", "nowhere");
  auto walked = walk_directory(tree / "inner");
  ASSERT_TRUE(walked);
  EXPECT_EQ(describe(*walked, tree / "inner"),
            (std::vector<std::string>{"0 . d", "1 to-target l"}));

  auto whole = walk_directory(tree.root());
  ASSERT_TRUE(whole);
  EXPECT_EQ(describe(*whole, tree.root()),
            (std::vector<std::string>{"0 . d", "1 dangling l", "1 inner d", "2 inner/to-target l",
                                      "1 target d", "2 target/inside.txt f"}));
}

TEST(WalkDirectory, ARootLinkKeepsItsTypeButIsEntered) {
  TempTree tree;
  tree.file("real/a.txt");
  tree.link("alias", "real");
  // The entries' paths are joined to the link as given, not to its target, so they can be
  // described relative to "alias".
  auto walked = walk_directory(tree / "alias");
  ASSERT_TRUE(walked);
  EXPECT_EQ(describe(*walked, tree / "alias"), (std::vector<std::string>{"0 . l", "1 a.txt f"}));
}

TEST(WalkDirectory, FailuresNameThePath) {
  TempTree tree;
  auto missing = walk_directory(tree / "missing");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().path(), tree / "missing");
  EXPECT_EQ(missing.error().error(), std::errc::no_such_file_or_directory);

  tree.file("locked/secret.txt");
  // The folder's own type can still be read through its parent; it is opening the folder to list
  // it that fails, so the error names "locked" and not the file inside.
  std::filesystem::permissions(tree / "locked", std::filesystem::perms::none);
  const std::string locked = files::testing::run_as_unprivileged_user(tree.root(), [&] {
    auto walked = walk_directory(tree.root());
    return walked ? std::string("walked") : walked.error().message();
  });
  std::filesystem::permissions(tree / "locked", std::filesystem::perms::owner_all);
  EXPECT_EQ(locked, "IO error for operation on " + (tree / "locked").string() +
                        ": Permission denied (os error 13)");
}

TEST(ListDirectory, OneLevelSortedWithTypes) {
  TempTree tree;
  tree.file("zz");
  tree.folder("aa/below");
  tree.link("mm", "zz");
  auto listed = list_directory(tree.root());
  ASSERT_TRUE(listed);
  // Three entries, not four: "below" lies one level deeper and must not appear.
  ASSERT_EQ(listed->size(), 3u);
  EXPECT_EQ((*listed)[0].name, "aa");
  EXPECT_EQ((*listed)[0].type, FileType::directory);
  EXPECT_EQ((*listed)[1].name, "mm");
  EXPECT_EQ((*listed)[1].type, FileType::symlink);
  EXPECT_EQ((*listed)[2].name, "zz");
  EXPECT_EQ((*listed)[2].type, FileType::regular);
  // Opening a regular file as a directory fails.
  EXPECT_FALSE(list_directory(tree / "zz"));
}

} // namespace
} // namespace zarvo::files
