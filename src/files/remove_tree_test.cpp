#include "src/files/remove_tree.h"

#include "src/files/testing/test_tree.h"
#include "src/files/testing/unprivileged.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace zarvo::files {
namespace {

namespace fs = std::filesystem;
using testing::TempTree;

// Whatever stands at the path: a folder with everything below it, a file,
// a link (never its target), or nothing at all.
TEST(RemoveTree, RemovesWhatStandsAtThePathAndNeverFollowsALink) {
  TempTree tree;
  const fs::path target = tree.file("elsewhere/keep", "x");
  tree.file("site/a/b/c/deep.html", "x");
  tree.folder("site/a/empty");
  tree.file("site/a/.hidden", "x");
  tree.link("site/a/to-file", target);
  tree.link("site/a/to-folder", tree / "elsewhere");
  tree.link("site/dangling", tree / "nowhere");
  ASSERT_EQ(::mkfifo((tree / "site/a/pipe").c_str(), 0600), 0);
  const fs::path file = tree.file("lone.txt", "x");
  const fs::path link = tree.link("lone-link", tree / "elsewhere");

  for (const fs::path &path : {tree / "site", file, link, tree / "never-was"}) {
    SCOPED_TRACE(path.native());
    EXPECT_EQ(remove_tree(path), std::error_code());
    EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
  }
  EXPECT_TRUE(fs::exists(target));
  EXPECT_TRUE(fs::is_directory(tree / "elsewhere"));
}

// Many entries, so that the listing comes in several parts while entries
// are removed from it.
TEST(RemoveTree, EmptiesAFolderOfManyEntries) {
  TempTree tree;
  for (int n = 0; n < 600; ++n) {
    tree.file("big/file-with-a-long-name-" + std::to_string(n) + ".html", "x");
  }
  EXPECT_EQ(remove_tree(tree / "big"), std::error_code());
  EXPECT_FALSE(fs::exists(tree / "big"));
}

TEST(RemoveTree, ReportsWhatItCouldNotRemove) {
  TempTree tree;
  tree.file("site/locked/file", "x");
  const fs::path locked = tree / "site/locked";
  ASSERT_EQ(::chmod(locked.c_str(), 0500), 0);
  const std::string seen = testing::run_as_unprivileged_user(
      tree.root(), [&] { return remove_tree(tree / "site").message(); });
  ::chmod(locked.c_str(), 0700);
  EXPECT_EQ(seen, "Permission denied");
  EXPECT_TRUE(fs::exists(locked / "file"));
}

} // namespace
} // namespace zarvo::files
