/*
 * Checks how file clock times are normalised on both sides of 1970, how file times are ordered,
 * and how the two lookups by path differ on a link, using a temporary tree.
 */
#include "src/files/file_time.h"

#include "src/files/testing/test_tree.h"

#include <gtest/gtest.h>

namespace zarvo::files {
namespace {

using files::testing::TempTree;
using namespace std::chrono;

TEST(FileTime, NormalisesTheFileClock) {
  // Converts from Unix time to the file clock, so that to_file_time has to undo the shift between
  // the epochs.
  const auto at = [](nanoseconds since_unix_epoch) {
    return to_file_time(file_clock::from_sys(sys_time<nanoseconds>(since_unix_epoch)));
  };
  EXPECT_EQ(at(1500ms), (FileTime{1, 500'000'000}));
  // A time before 1970 borrows a second for its nanoseconds.
  EXPECT_EQ(at(-500ms), (FileTime{-1, 500'000'000}));
  EXPECT_EQ(at(0ns), (FileTime{0, 0}));
  // Seconds decide before nanoseconds, however large the latter are.
  EXPECT_LT((FileTime{1, 999'999'999}), (FileTime{2, 0}));
  EXPECT_EQ(newest(FileTime{3, 1}, FileTime{3, 0}), (FileTime{3, 1}));
}

TEST(FileTime, DeclaredContentMustBeARegularFile) {
  TempTree tree;
  const auto file = tree.file("a.md", "x");
  tree.folder("folder");
  tree.link("link.md", "a.md");
  auto time = check_declared_content_file(file);
  ASSERT_TRUE(time);
  EXPECT_EQ(*time, *file_modified_time(file));
  EXPECT_EQ(*file_modified_time(tree / "link.md"), *time) << "links are followed here";
  // The link is refused although its target, a.md, was accepted above.
  for (const char *other : {"folder", "link.md"}) {
    auto refused = check_declared_content_file(tree / other);
    ASSERT_FALSE(refused) << other;
    EXPECT_EQ(error_text(refused.error()), "declared content is not a regular file");
  }
  auto missing = check_declared_content_file(tree / "missing");
  ASSERT_FALSE(missing);
  EXPECT_EQ(error_text(missing.error()), "No such file or directory (os error 2)");
}

} // namespace
} // namespace zarvo::files
