/*
 * Builds small directory trees in a temporary folder and checks which directory the upward search
 * accepts. Complete sites are made by make_site, while incomplete or linked ones are put together
 * by hand inside the tests.
 */
#include "src/cli/root_search.h"

#include "src/files/testing/test_tree.h"

#include <gtest/gtest.h>

#include <fstream>

namespace zarvo::cli {
namespace {

namespace fs = std::filesystem;

class RootSearch : public ::testing::Test {
protected:
  // A directory with zarvo.toml, content/ and templates/ below `dir`.
  void make_site(const fs::path &dir) {
    // Creating content/en also creates content/, and gives the tests a deeper starting point.
    fs::create_directories(dir / "content/en");
    fs::create_directories(dir / "templates");
    // An empty file is enough, since the search looks at the file's type and not at its contents.
    std::ofstream(dir / "zarvo.toml") << "";
  }

  files::testing::TempTree tree_;
  // Initialised from tree_, so it must stay declared after it.
  const fs::path base_ = tree_.root();
};

TEST_F(RootSearch, FindsTheNearestEnclosingSite) {
  make_site(base_ / "site");
  EXPECT_EQ(find_site_root(base_ / "site").value(), base_ / "site");
  // The search climbs from content/en through content to site.
  EXPECT_EQ(find_site_root(base_ / "site/content/en").value(), base_ / "site");
  // A nested site is nearer than the outer one.
  make_site(base_ / "site/content/en/inner");
  EXPECT_EQ(find_site_root(base_ / "site/content/en/inner/templates").value(),
            base_ / "site/content/en/inner");
}

TEST_F(RootSearch, PassesOverIncompleteCandidates) {
  make_site(base_ / "outer");
  // Each incomplete candidate lies inside the complete "outer" site, so passing over it shows as
  // "outer" being returned. This one lacks templates/.
  const fs::path no_templates = base_ / "outer/content/partial";
  fs::create_directories(no_templates / "content");
  std::ofstream(no_templates / "zarvo.toml") << "";
  EXPECT_EQ(find_site_root(no_templates).value(), base_ / "outer");

  // All three names exist here, but zarvo.toml is a directory.
  const fs::path config_dir = base_ / "outer/content/dir";
  fs::create_directories(config_dir / "zarvo.toml");
  fs::create_directories(config_dir / "content");
  fs::create_directories(config_dir / "templates");
  EXPECT_EQ(find_site_root(config_dir).value(), base_ / "outer");

  // Here content is a regular file instead of a directory.
  const fs::path content_file = base_ / "outer/content/file";
  fs::create_directories(content_file / "templates");
  std::ofstream(content_file / "zarvo.toml") << "";
  std::ofstream(content_file / "content") << "";
  EXPECT_EQ(find_site_root(content_file).value(), base_ / "outer");
}

TEST_F(RootSearch, FollowsSymbolicLinks) {
  make_site(base_ / "real");
  const fs::path linked = base_ / "linked";
  fs::create_directories(linked);
  fs::create_symlink(base_ / "real/zarvo.toml", linked / "zarvo.toml");
  fs::create_directory_symlink(base_ / "real/content", linked / "content");
  fs::create_directory_symlink(base_ / "real/templates", linked / "templates");
  // The result is the path of the linked directory, not the place its links lead to.
  EXPECT_EQ(find_site_root(linked).value(), linked);
}

TEST_F(RootSearch, FailsWhenNothingQualifies) {
  // The search runs on up to the file-system root, so this holds only while no directory above the
  // temporary folder is itself a site.
  const auto root = find_site_root(base_);
  ASSERT_FALSE(root);
  EXPECT_EQ(root.error()->message(),
            "could not find a site root containing zarvo.toml, content/, and templates/");
}

} // namespace
} // namespace zarvo::cli
