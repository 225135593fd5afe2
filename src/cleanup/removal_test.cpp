#include "src/cleanup/removal.h"

#include "src/cleanup/hold.h"
#include "src/cleanup/testing/failing_calls.h"
#include "src/cleanup/testing/mount_namespace.h"
#include "src/files/testing/test_tree.h"
#include "src/files/testing/unprivileged.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstring>

namespace zarvo::cleanup {
namespace {

namespace fs = std::filesystem;
using files::testing::TempTree;

// remove_tree_at for the last component of `path`, in its parent folder
// opened as the path leads; the system's text of its answer.
std::string remove_tree_named(const fs::path &path) {
  const files::Descriptor parent(
      ::open(path.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!parent.valid()) {
    return "could not open the parent: " + std::string(std::strerror(errno));
  }
  const int error = remove_tree_at(parent.get(), path.filename().c_str());
  return error == 0 ? "removed" : std::strerror(error);
}

// Whatever stands at the name: a folder with everything below it, a file,
// a link (never its target), or nothing at all.
TEST(RemoveTree, RemovesWhatStandsAtTheNameAndNeverFollowsALink) {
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
    EXPECT_EQ(remove_tree_named(path), "removed");
    EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
  }
  EXPECT_TRUE(fs::exists(target));
  EXPECT_TRUE(fs::is_directory(tree / "elsewhere"));
}

// A name of more or less than one component would reach the folder
// itself, the one above it, or one further down by a way never checked.
TEST(RemoveTree, TakesOneComponentOnly) {
  TempTree tree;
  tree.file("site/a/b/index.html", "x");
  tree.file("other/index.html", "x");
  const files::Descriptor folder(
      ::open((tree / "site/a").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  for (const char *name : {"", ".", "..", "/", "b/", "b/index.html", "../../other", "./b"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(remove_tree_at(folder.get(), name), EINVAL);
  }
  EXPECT_TRUE(fs::exists(tree / "site/a/b/index.html"));
  EXPECT_TRUE(fs::exists(tree / "other/index.html"));
}

// Many entries, so that the listing comes in several parts while entries
// are removed from it.
TEST(RemoveTree, EmptiesAFolderOfManyEntries) {
  TempTree tree;
  for (int n = 0; n < 600; ++n) {
    tree.file("big/file-with-a-long-name-" + std::to_string(n) + ".html", "x");
  }
  EXPECT_EQ(remove_tree_named(tree / "big"), "removed");
  EXPECT_FALSE(fs::exists(tree / "big"));
}

TEST(RemoveTree, ReportsWhatItCouldNotRemove) {
  TempTree tree;
  tree.file("site/locked/file", "x");
  const fs::path locked = tree / "site/locked";
  ASSERT_EQ(::chmod(locked.c_str(), 0500), 0);
  const std::string seen = files::testing::run_as_unprivileged_user(
      tree.root(), [&] { return remove_tree_named(tree / "site"); });
  ::chmod(locked.c_str(), 0700);
  EXPECT_EQ(seen, "Permission denied");
  EXPECT_TRUE(fs::exists(locked / "file"));
}

// A folder whose file system cannot be told is neither entered nor
// removed, and the removal says what stopped it, not that it met another
// file system.
TEST(RemoveTree, ReportsAFolderItCouldNotExamineAsItIs) {
  TempTree tree;
  tree.file("site/public/a/index.html", "x");
  const std::string seen = testing::with_failing_calls(
      {SYS_statx}, EIO, [&] { return remove_tree_named(tree / "site/public"); });
  if (seen.starts_with("skip: ")) {
    GTEST_SKIP() << seen.substr(6);
  }
  EXPECT_EQ(seen, "Input/output error");
  EXPECT_TRUE(fs::exists(tree / "site/public/a/index.html"));
}

// Whatever is mounted inside a folder being removed, a bind mount of a
// folder of the same file system too, is someone else's: the removal stops
// there, with EXDEV, and leaves it whole.
TEST(RemoveTree, NeverCrossesIntoAnotherFileSystem) {
  TempTree tree;
  tree.file("site/public/index.html", "x");
  tree.folder("site/public/media");
  tree.file("site/public/tmp/.keep", "x");
  tree.file("media/photos/a.jpg", "jpeg");
  const std::string seen = testing::in_mount_namespace([&]() -> std::string {
    for (const auto &[at, from] : {std::pair{tree / "site/public/media", tree / "media"},
                                   std::pair{tree / "site/public/tmp", fs::path()}}) {
      if (auto failed = testing::mount_at(at, from); !failed.empty()) {
        return failed;
      }
    }
    files::testing::write_file(tree / "site/public/tmp/mounted.txt", "mine");
    const std::string result = remove_tree_named(tree / "site/public");
    return result + "," + files::testing::read_file(tree / "media/photos/a.jpg") + "," +
           files::testing::read_file(tree / "site/public/tmp/mounted.txt");
  });
  if (seen.starts_with("skip: ")) {
    GTEST_SKIP() << seen.substr(6);
  }
  EXPECT_EQ(seen, "Invalid cross-device link,jpeg,mine");
}

// A held folder is removed through its hold, and only while its name still
// leads to it: a folder put under that name since is another's.
TEST(RemoveHeldFolder, RemovesWhatIsHeldAndNothingPutInItsPlace) {
  TempTree tree;
  tree.file("site/staging/a/index.html", "x");
  const files::Descriptor parent(::open((tree / "site").c_str(), O_PATH | O_DIRECTORY));
  files::Descriptor held(::open((tree / "site/staging").c_str(), O_RDONLY | O_DIRECTORY));
  EXPECT_EQ(remove_held_folder(parent.get(), "staging", held.get()), 0);
  EXPECT_FALSE(fs::exists(tree / "site/staging"));

  tree.file("site/staging/a/index.html", "x");
  held = files::Descriptor(::open((tree / "site/staging").c_str(), O_RDONLY | O_DIRECTORY));
  fs::rename(tree / "site/staging", tree / "site/moved");
  tree.file("site/staging/theirs.html", "theirs");
  EXPECT_EQ(remove_held_folder(parent.get(), "staging", held.get()), 0);
  EXPECT_EQ(files::testing::read_file(tree / "site/staging/theirs.html"), "theirs");
  EXPECT_TRUE(fs::exists(tree / "site/moved/a/index.html"));
}

} // namespace
} // namespace zarvo::cleanup
