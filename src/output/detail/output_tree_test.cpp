#include "src/output/detail/output_tree.h"
#include "src/output/detail/posix_file.h"

#include "src/files/testing/test_tree.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>

namespace zarvo::output::detail {
namespace {

namespace fs = std::filesystem;
using files::testing::TempTree;

// The folder at `path`, open for a tree to be written below it.
files::Descriptor opened(const fs::path &path) {
  return files::Descriptor(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

// Every file below `root` with its text, and every folder as "name/".
std::map<std::string, std::string> listing(const fs::path &root) {
  std::map<std::string, std::string> found;
  for (const auto &entry : fs::recursive_directory_iterator(root)) {
    const std::string relative = entry.path().lexically_relative(root).native();
    if (entry.is_directory()) {
      found[relative + "/"];
      continue;
    }
    found[relative] = files::testing::read_file(entry.path());
  }
  return found;
}

// File paths up to four folders deep, none of them a folder of another.
std::vector<std::string> random_paths(std::mt19937 &random) {
  const char *folders[] = {"a", "b", "a-b", "a.b", "page"};
  std::map<std::string, bool> is_file; // by path: a file (true) or a folder
  std::vector<std::string> paths;
  for (int n = 0; n < 120; ++n) {
    std::string path;
    const int depth = static_cast<int>(random() % 4);
    bool clash = false;
    for (int i = 0; i < depth && !clash; ++i) {
      path += folders[random() % std::size(folders)];
      clash = is_file.contains(path) && is_file[path];
      is_file.try_emplace(path, false);
      path += "/";
    }
    path += std::to_string(random() % 30) + ".html";
    if (!clash && !is_file.contains(path)) {
      is_file[path] = true;
      paths.push_back(path);
    }
  }
  return paths;
}

// Files written through the tree, in path order or in any order, into a
// fresh folder or one that holds folders already, must come out as the
// standard library's own folder making and path-based writing leave them.
TEST(OutputTree, AgreesWithPathBasedWriting) {
  std::mt19937 random(20240611);
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::string> paths = random_paths(random);
    const bool fresh = round % 2 == 0;
    if (round < 2) {
      std::ranges::sort(paths, [](const std::string &a, const std::string &b) {
        return compare_paths(a, b) < 0;
      });
    } else {
      std::ranges::shuffle(paths, random);
    }
    TempTree reference, written;
    if (!fresh) {
      reference.folder("a/b");
      written.folder("a/b");
    }
    cleanup::BuildRecord record(written.root());
    std::optional<OutputTree> tree_holder;
    if (fresh) {
      tree_holder.emplace(written.root(), opened(written.root()));
    } else {
      tree_holder.emplace(written.root(), opened(written.root()), record);
    }
    OutputTree &tree = *tree_holder;
    for (const std::string &text : paths) {
      reference.file(text, text);
      auto place = tree.place_of(*validate_output_path(text));
      ASSERT_TRUE(place) << text;
      ASSERT_FALSE(write_file_no_follow(place->folder, place->name.c_str(), text)) << text;
    }
    EXPECT_EQ(listing(written.root()), listing(reference.root()));
  }
}

TEST(OutputTree, FailsWhereFolderMakingFails) {
  TempTree site;
  site.file("out/file", "x");
  site.link("out/link", site.folder("elsewhere"));
  std::error_code expected;
  fs::create_directories(site / "out/file/sub", expected);
  ASSERT_TRUE(expected);
  cleanup::BuildRecord record(site.root());
  OutputTree tree(site / "out", opened(site / "out"), record);
  auto under_file = tree.place_of(*validate_output_path("file/sub/x.html"));
  ASSERT_FALSE(under_file);
  EXPECT_EQ(under_file.error(), expected);
  EXPECT_FALSE(tree.place_of(*validate_output_path("link/sub/x.html")));
  EXPECT_TRUE(fs::is_empty(site / "elsewhere")) << "nothing made through a link";
  EXPECT_TRUE(tree.place_of(*validate_output_path("new/x.html")));
}

} // namespace
} // namespace zarvo::output::detail
