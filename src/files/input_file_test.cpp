#include "src/files/input_file.h"

#include "src/files/testing/test_tree.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace zarvo::files {
namespace {

using files::testing::TempTree;

// What open_regular gives: the file's text, or the error's description.
std::string opened(const std::filesystem::path &path, int flags = 0) {
  auto file = InputFile::open_regular(path, flags);
  if (!file) {
    return "error: " + file.error().message();
  }
  return *file->read_rest();
}

// Whatever stands in place of a file, opening it never waits, and only a
// regular file is taken: one description for a folder, one for every
// other kind.
TEST(InputFile, TakesOnlyARegularFileAndNeverWaits) {
  TempTree tree;
  tree.file("file", "text");
  tree.folder("folder");
  ASSERT_EQ(::mkfifo((tree / "fifo").c_str(), 0600), 0);
  tree.link("link", "file");
  EXPECT_EQ(opened(tree / "file"), "text");
  EXPECT_EQ(opened(tree / "link"), "text");
  EXPECT_EQ(opened(tree / "link", O_NOFOLLOW), "error: Too many levels of symbolic links");
  EXPECT_EQ(opened(tree / "missing"), "error: No such file or directory");
  EXPECT_EQ(opened(tree / "folder"), "error: Is a directory");
  EXPECT_EQ(opened(tree / "fifo"), "error: Invalid argument");
  EXPECT_EQ(opened("/dev/null"), "error: Invalid argument");

  // Any kind opens with open_at, and shows what it is.
  auto fifo = InputFile::open_at(AT_FDCWD, (tree / "fifo").c_str(), 0);
  ASSERT_TRUE(fifo);
  EXPECT_TRUE(S_ISFIFO(fifo->status().st_mode));
  EXPECT_EQ(not_regular_file_error(fifo->status()), std::errc::invalid_argument);
}

} // namespace
} // namespace zarvo::files
