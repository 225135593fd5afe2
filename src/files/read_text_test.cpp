#include "src/files/read_text.h"

#include "src/files/testing/test_tree.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

namespace zarvo::files {
namespace {

using files::testing::read_file;
using files::testing::TempTree;

// A regular file is read in one read sized from its status; whatever its
// size, the text must be the whole file.
TEST(ReadText, ReadsEveryFileWhole) {
  TempTree tree;
  for (const std::size_t size : {0, 1, 4095, 4096, 4097, 65535, 65536, 65537, 300001}) {
    std::string text(size, 'a');
    for (std::size_t i = 0; i < size; ++i) {
      text[i] = static_cast<char>('a' + i % 23);
    }
    const auto path = tree.file("f" + std::to_string(size), text);
    auto read = read_utf8_file(path);
    ASSERT_TRUE(read) << size;
    EXPECT_EQ(*read, text) << size;
  }
  // The kernel's own files claim no size, and are read to their end.
  const std::filesystem::path claims_none = "/proc/self/cmdline";
  auto read = SourceFile::open(claims_none, LinkRule::follow);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->status().st_size, 0);
  EXPECT_EQ(*read->read_utf8(), read_file(claims_none));
}

TEST(ReadText, AFileThatChangesAfterItsStatusIsReadAsItIsThen) {
  TempTree tree;
  const auto grows = tree.file("grows", "abc");
  auto grown = SourceFile::open(grows, LinkRule::follow);
  ASSERT_TRUE(grown);
  std::ofstream(grows, std::ios::app) << std::string(10000, 'd');
  EXPECT_EQ(*grown->read_utf8(), read_file(grows));

  const auto shrinks = tree.file("shrinks", std::string(10000, 'e'));
  auto shrunk = SourceFile::open(shrinks, LinkRule::follow);
  ASSERT_TRUE(shrunk);
  std::filesystem::resize_file(shrinks, 5);
  EXPECT_EQ(*shrunk->read_utf8(), "eeeee");
}

TEST(ReadText, Failures) {
  TempTree tree;
  tree.file("bad", "ok \xff");
  tree.file("target", "x");
  tree.link("link", "target");
  tree.folder("folder");
  ASSERT_EQ(::mkfifo((tree / "fifo").c_str(), 0600), 0);
  EXPECT_EQ(read_utf8_file(tree / "bad").error(), std::errc::illegal_byte_sequence);
  EXPECT_EQ(read_utf8_file(tree / "missing").error(), std::errc::no_such_file_or_directory);
  EXPECT_EQ(read_utf8_file(tree / "folder").error(), std::errc::is_a_directory);
  EXPECT_EQ(*read_utf8_file(tree / "link"), "x");
  EXPECT_EQ(SourceFile::open(tree / "link", LinkRule::refuse).error(),
            std::errc::too_many_symbolic_link_levels);
  // A FIFO without a writer opens at once and shows what it is; reading it
  // fails at once, as anything that is not a regular file does, so that a
  // FIFO swapped in after a walk saw a file never holds up the build.
  for (const LinkRule rule : {LinkRule::follow, LinkRule::refuse}) {
    auto fifo = SourceFile::open(tree / "fifo", rule);
    ASSERT_TRUE(fifo);
    EXPECT_TRUE(S_ISFIFO(fifo->status().st_mode));
    EXPECT_EQ(fifo->read_utf8().error(), std::errc::invalid_argument);
  }
  EXPECT_EQ(read_utf8_file(tree / "fifo").error(), std::errc::invalid_argument);
  EXPECT_EQ(read_utf8_file("/dev/null").error(), std::errc::invalid_argument);
}

// Opened through the folder it holds, the cache gives what a whole-path
// opening gives: the same file, or the same error, in any order of folders.
TEST(ReadText, AFolderCacheOpensWhatTheWholePathOpens) {
  TempTree tree;
  tree.file("a/one", "1");
  tree.file("a/two", "2");
  tree.file("b/one", "b1");
  tree.file("a/target", "t");
  tree.link("a/link", "target");
  tree.link("linked", "a");
  tree.file("plain", "p");
  const std::string root = tree.root().native();
  SourceFolderCache folders;
  for (const std::string relative :
       {"a/one", "a/two", "b/one", "a/one", "a/link", "linked/two", "a/missing", "none/one",
        "plain/one", "a/../b/one", "a/", "a//two"}) {
    const std::filesystem::path path = root + "/" + relative;
    for (const LinkRule rule : {LinkRule::follow, LinkRule::refuse}) {
      auto expected = SourceFile::open(path, rule);
      auto got = folders.open(path, rule);
      ASSERT_EQ(got.has_value(), expected.has_value()) << relative;
      if (got) {
        EXPECT_EQ(got->read_utf8(), expected->read_utf8()) << relative;
      } else {
        EXPECT_EQ(got.error(), expected.error()) << relative;
      }
    }
  }
}

} // namespace
} // namespace zarvo::files
