/*
 * Runs the walk and its helpers on temporary trees and compares results as text, with `$T` for the
 * tree's root in messages. Together the tests fix which failure wins when several are possible:
 * the walk's own, then that of a single entry, then a collision. The last test uses paths that
 * need not exist, since they are compared as text only.
 */
#include "src/site/discovery/content_walk.h"

#include "src/errors/testing/outcome.h"
#include "src/files/testing/test_tree.h"

#include <gtest/gtest.h>

namespace zarvo::site {
namespace {

using errors::testing::outcome;
using files::testing::TempTree;

TEST(InspectPathNoFollow, TellsFoldersFromEverythingElse) {
  TempTree tree;
  tree.folder("dir");
  tree.file("file");
  tree.link("link", "dir");
  EXPECT_EQ(inspect_path_no_follow(tree / "dir"), true);
  EXPECT_EQ(inspect_path_no_follow(tree / "missing"), false);
  EXPECT_EQ(outcome(inspect_path_no_follow(tree / "file"), tree.root()),
            "content path $T/file is not a directory");
  EXPECT_EQ(outcome(inspect_path_no_follow(tree / "link"), tree.root()),
            "content path $T/link is a symbolic link");
  // A file used as a folder is not the same as nothing there, so the result is a failure, not
  // false.
  EXPECT_EQ(outcome(inspect_path_no_follow(tree / "file/below"), tree.root()),
            "could not inspect $T/file/below");
}

// A folder's contents follow it directly, so `a/index.page` comes before `a-b` and `a.page`.
// Sorting whole paths by bytes would put it after both, because `-` and `.` are lower than `/`.
TEST(WalkContentDirectory, KeepsTheWalkOrder) {
  TempTree tree;
  tree.folder("en/b");
  tree.file("en/a.page");
  tree.file("en/A.page");
  tree.file("en/a/index.page");
  tree.folder("en/a-b");
  auto walked = walk_content_directory(tree / "en");
  ASSERT_TRUE(walked);
  std::vector<std::string> names;
  for (const files::WalkEntry &entry : *walked) {
    // This call writes the root itself as ".", the first name expected below.
    names.push_back(std::filesystem::path(entry.path).lexically_relative(tree / "en").string());
  }
  EXPECT_EQ(names,
            (std::vector<std::string>{".", "A.page", "a", "a/index.page", "a-b", "a.page", "b"}));

  tree.folder("empty");
  auto empty = walk_content_directory(tree / "empty");
  ASSERT_TRUE(empty);
  // An empty folder still yields one entry, the root.
  EXPECT_EQ(empty->size(), 1u);
}

TEST(WalkContentDirectory, RefusesWhatLaterStepsCannotName) {
  // The same word in two encodings: é as one code point, and `e` followed by a combining accent.
  // The bytes differ, but both are equal under NFC.
  const std::string composed = "caf\u00e9";
  const std::string decomposed = "cafe\u0301";
  const struct {
    const char *what;
    std::function<void(TempTree &)> make;
    std::string expected;
  } cases[] = {
      {"a link deep inside, even to a sibling",
       [](TempTree &t) {
         t.file("en/z/target.page");
         t.link("en/a/b/alias.page", "../../z/target.page");
       },
       "content path $T/en/a/b/alias.page is a symbolic link"},
      {"a backslash in a name", [](TempTree &t) { t.file("en/a\\b.page"); },
       "content path $T/en/a\\b.page must use UTF-8 components and must not contain backslashes"},
      {"a name that is not UTF-8", [](TempTree &t) { t.file("en/x\xFF.page"); },
       "content path $T/en/x\uFFFD.page must use UTF-8 components and must not contain "
       "backslashes"},
      {"two spellings of one file name",
       [&](TempTree &t) {
         // The composed name is created first, yet the decomposed one is reported as the earlier:
         // in walk order `e` (0x65) comes before the first byte of é (0xC3).
         t.file("en/" + composed + ".page");
         t.file("en/" + decomposed + ".page");
       },
       "paths $T/en/" + decomposed + ".page and $T/en/" + composed +
           ".page differ only by Unicode normalization | "
           "zarvo::source_path::normalization_collision"},
      {"two spellings of one folder collide before their files",
       [&](TempTree &t) {
         // The files have different names, so the folders are the only pair that can collide.
         t.file("en/" + composed + "/a.page");
         t.file("en/" + decomposed + "/b.page");
       },
       "paths $T/en/" + decomposed + " and $T/en/" + composed +
           " differ only by Unicode normalization | zarvo::source_path::normalization_collision"},
      {"every entry is checked before two are compared",
       [&](TempTree &t) {
         t.file("en/" + composed + ".page");
         t.file("en/" + decomposed + ".page");
         t.file("en/target.page");
         // The link sorts last, after both colliding names, and is still what gets reported.
         t.link("en/zz.page", "target.page");
       },
       "content path $T/en/zz.page is a symbolic link"},
      {"the root itself as a link",
       [](TempTree &t) {
         // The root is the walk's first entry, so the check of entries covers it too.
         t.folder("real");
         t.link("en", "real");
       },
       "content path $T/en is a symbolic link"},
  };
  for (const auto &c : cases) {
    TempTree tree;
    c.make(tree);
    EXPECT_EQ(outcome(walk_content_directory(tree / "en"), tree.root()), c.expected) << c.what;
  }
}

TEST(WalkContentDirectory, WalkFailuresComeBeforeEntryChecks) {
  TempTree tree;
  EXPECT_EQ(
      outcome(walk_content_directory(tree / "missing"), tree.root()),
      "could not walk content directory IO error for operation on $T/missing: No such file or "
      "directory (os error 2)");
}

TEST(RelativeToContentRoot, ComparesComponents) {
  EXPECT_EQ(relative_to_content_root("site/content/en", "site/content/en/a/b.page"),
            std::filesystem::path("a/b.page"));
  EXPECT_EQ(relative_to_content_root("site/content/en", "site/content/en"),
            std::filesystem::path());
  // `eng` starts with the letters of `en` but is another component; a plain prefix test would
  // accept it.
  EXPECT_EQ(outcome(relative_to_content_root("site/content/en", "site/content/eng/a.page"), {}),
            "content path site/content/eng/a.page is outside content root site/content/en");
}

} // namespace
} // namespace zarvo::site
