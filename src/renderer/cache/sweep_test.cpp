#include "src/renderer/cache/sweep.h"

#include "src/files/testing/test_tree.h"
#include "src/files/testing/unprivileged.h"

#include <gtest/gtest.h>

namespace zarvo::renderer {
namespace {

using files::testing::names_in;
using files::testing::TempTree;
using files::testing::write_file;

// A temporary file is left alone, as what may be a running build's: the
// temporaries of killed builds go by their records.
TEST(SweepRendererCache, RemovesLonelyHalvesOnly) {
  TempTree folder;
  for (const char *name : {"k.bin", "k.sha256", "lonely.bin", "lonely2.sha256", "k.tmp-1-2",
                           "a.tmp-.bin", "notes.txt", "l.bin"}) {
    write_file(folder / name, "x");
  }
  std::filesystem::create_directory(folder / "old");
  std::filesystem::create_directory(folder / "d.sha256");
  std::filesystem::create_symlink("k.sha256", folder / "l.sha256");
  std::filesystem::create_symlink("nowhere", folder / "m.tmp-3");
  ASSERT_TRUE(sweep_renderer_cache(folder.root()));
  EXPECT_EQ(names_in(folder.root()),
            (std::set<std::string>{"k.bin", "k.sha256", "k.tmp-1-2", "notes.txt", "old", "d.sha256",
                                   "l.bin", "l.sha256", "m.tmp-3"}));
}

// A half is kept while anything stands in its partner's place, so that the
// lookup reports the obstacle; only a partner that leads nowhere is gone.
TEST(SweepRendererCache, KeepsAHalfWhosePartnerIsNotAFile) {
  TempTree folder;
  for (const char *name : {"folder.sha256", "linked.bin", "dangling.sha256"}) {
    write_file(folder / name, "x");
  }
  std::filesystem::create_directory(folder / "folder.bin");
  std::filesystem::create_directory(folder / "old");
  std::filesystem::create_symlink("old", folder / "linked.sha256");
  std::filesystem::create_symlink("nowhere", folder / "dangling.bin");
  ASSERT_TRUE(sweep_renderer_cache(folder.root()));
  EXPECT_EQ(names_in(folder.root()),
            (std::set<std::string>{"folder.bin", "folder.sha256", "linked.bin", "linked.sha256",
                                   "old", "dangling.bin"}));
}

TEST(SweepRendererCache, AMissingFolderIsNotCreated) {
  TempTree site;
  ASSERT_TRUE(sweep_renderer_cache(site / ".zarvo/cache/renderers/v1"));
  EXPECT_FALSE(std::filesystem::exists(site / ".zarvo"));
}

TEST(SweepRendererCache, ReportsAFolderItCannotList) {
  TempTree site;
  write_file(site / "v1", "not a folder");
  const auto swept = sweep_renderer_cache(site / "v1");
  ASSERT_FALSE(swept);
  EXPECT_EQ(swept.error(), "could not inspect renderer cache: Not a directory");
}

TEST(SweepRendererCache, ReportsAFileItCannotDelete) {
  TempTree folder;
  write_file(folder / "k.bin", "x");
  std::filesystem::permissions(folder.root(), std::filesystem::perms::owner_read |
                                                  std::filesystem::perms::owner_exec);
  const std::string swept = files::testing::run_as_unprivileged_user(folder.root(), [&] {
    const auto result = sweep_renderer_cache(folder.root());
    return result ? std::string("swept") : result.error();
  });
  EXPECT_EQ(swept, "could not clean renderer cache: Permission denied");
}

} // namespace
} // namespace zarvo::renderer
