#include "src/renderer/cache/sweep.h"

#include "src/files/testing/test_tree.h"
#include "src/files/testing/unprivileged.h"

#include <gtest/gtest.h>

#include <functional>

namespace zarvo::renderer {
namespace {

using files::testing::names_in;
using files::testing::TempTree;
using files::testing::write_file;

// Cache keys: 64 lower-case hexadecimal digits.
std::string cache_key(char digit) {
  return std::string(64, digit);
}

// A temporary file is left alone, as what may be a running build's: the
// temporaries of killed builds go by their records. So is every name that
// is not an entry's half.
TEST(SweepRendererCache, RemovesLonelyHalvesOnly) {
  TempTree folder;
  const std::string k = cache_key('a'), lonely = cache_key('b'), lonely2 = cache_key('c'),
                    l = cache_key('d');
  for (const std::string &name :
       {k + ".bin", k + ".sha256", lonely + ".bin", lonely2 + ".sha256", k + ".tmp-1-2",
        std::string("a.tmp-.bin"), std::string("notes.txt"), l + ".bin"}) {
    write_file(folder / name, "x");
  }
  std::filesystem::create_directory(folder / "old");
  std::filesystem::create_directory(folder / (cache_key('e') + ".sha256"));
  std::filesystem::create_symlink(k + ".sha256", folder / (l + ".sha256"));
  std::filesystem::create_symlink("nowhere", folder / "m.tmp-3");
  ASSERT_TRUE(sweep_renderer_cache(folder.root()));
  EXPECT_EQ(names_in(folder.root()),
            (std::set<std::string>{k + ".bin", k + ".sha256", k + ".tmp-1-2", "a.tmp-.bin",
                                   "notes.txt", "old", cache_key('e') + ".sha256", l + ".bin",
                                   l + ".sha256", "m.tmp-3"}));
}

// A half is kept while anything stands in its partner's place, so that the
// lookup reports the obstacle; only a partner that leads nowhere is gone.
TEST(SweepRendererCache, KeepsAHalfWhosePartnerIsNotAFile) {
  TempTree folder;
  const std::string in_folder = cache_key('1'), linked = cache_key('2'), dangling = cache_key('3');
  for (const std::string &name : {in_folder + ".sha256", linked + ".bin", dangling + ".sha256"}) {
    write_file(folder / name, "x");
  }
  std::filesystem::create_directory(folder / (in_folder + ".bin"));
  std::filesystem::create_directory(folder / "old");
  std::filesystem::create_symlink("old", folder / (linked + ".sha256"));
  std::filesystem::create_symlink("nowhere", folder / (dangling + ".bin"));
  ASSERT_TRUE(sweep_renderer_cache(folder.root()));
  EXPECT_EQ(names_in(folder.root()),
            (std::set<std::string>{in_folder + ".bin", in_folder + ".sha256", linked + ".bin",
                                   linked + ".sha256", "old", dangling + ".bin"}));
}

// ".zarvo" may be a link to a folder shared on purpose, or by mistake to a
// folder of the author's: files there that are not the cache's own, named
// alike as they may be, stay.
TEST(SweepRendererCache, LeavesFilesThatAreNotTheCachesOwnInALinkedFolder) {
  TempTree tree;
  const std::string mine = cache_key('f');
  for (const std::string &name :
       {std::string("photo.bin"), std::string("notes.sha256"), cache_key('A') + ".bin",
        cache_key('a').substr(1) + ".bin", cache_key('a') + "0.bin", mine + ".bin"}) {
    write_file(tree / "victim" / name, "x");
  }
  tree.folder("site/.zarvo/cache/renderers");
  tree.link("site/.zarvo/cache/renderers/v1", tree / "victim");
  ASSERT_TRUE(sweep_renderer_cache(tree / "site/.zarvo/cache/renderers/v1"));
  EXPECT_EQ(names_in(tree / "victim"),
            (std::set<std::string>{"photo.bin", "notes.sha256", cache_key('A') + ".bin",
                                   cache_key('a').substr(1) + ".bin", cache_key('a') + "0.bin"}));
}

// Builds at once share the folder: another build may publish an entry by
// renaming its temporaries, or sweep a lone half, between this sweep's
// listing and its look at a name. What is gone by then is gone, and no
// failure.
TEST(SweepRendererCache, AnEntryGoneSinceTheListingIsNoFailure) {
  namespace fs = std::filesystem;
  const std::string key = cache_key('a');
  struct Case {
    const char *what;
    std::string listed; // the one name in the folder, which goes once listed
    std::function<void(const fs::path &folder)> meanwhile;
    std::set<std::string> left;
  };
  const Case cases[] = {
      {"a temporary renamed into place",
       key + ".tmp-1-2",
       [&](const fs::path &folder) {
         fs::rename(folder / (key + ".tmp-1-2"), folder / (key + ".bin"));
         write_file(folder / (key + ".sha256"), "x");
       },
       {key + ".bin", key + ".sha256"}},
      {"a lone half swept by another build",
       key + ".bin",
       [&](const fs::path &folder) { fs::remove(folder / (key + ".bin")); },
       {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TempTree folder;
    write_file(folder / c.listed, "x");
    bool changed = false;
    const auto swept = cache::detail::sweep_renderer_cache(folder.root(), [&](const char *name) {
      if (!changed && name == c.listed) {
        changed = true;
        c.meanwhile(folder.root());
      }
    });
    EXPECT_TRUE(changed);
    ASSERT_TRUE(swept) << swept.error();
    EXPECT_EQ(names_in(folder.root()), c.left);
  }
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
  write_file(folder / (cache_key('a') + ".bin"), "x");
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
