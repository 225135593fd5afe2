/*
 * Each test builds a temporary tree, runs a check or loader on it and compares the result as text.
 * `outcome` gives "ok" or the failure's message, in which `$T` is the root of the tree passed
 * along. The tree's root often serves as the content root itself, so names such as `assets` and
 * `en` sit directly in it.
 */
#include "src/site/discovery/content_root.h"

#include "src/config/locale_id.h"
#include "src/errors/testing/outcome.h"
#include "src/files/testing/test_tree.h"

#include <gtest/gtest.h>

namespace zarvo::site {
namespace {

using errors::testing::outcome;
using files::testing::TempTree;

// The parse results are dereferenced unchecked, so the tags must be valid. The default is not
// added to the locales, so callers list it in `tags` as well.
config::I18nConfig i18n(std::initializer_list<const char *> tags, const char *default_tag) {
  config::I18nConfig config;
  config.default_locale = *bcp47::parse(default_tag);
  for (const char *tag : tags) {
    config.locales.emplace(*bcp47::parse(tag), config::TextDirection::ltr);
  }
  return config;
}

// Each folder prints as tag, path and segment. The default `en` has an empty segment, the others
// use their tag, and the order is by locale, whatever the order of the input.
TEST(LocaleFolders, InLocaleOrderWithTheDefaultUnsegmented) {
  const auto folders = locale_folders("site/content", i18n({"pt-BR", "en", "pt", "de"}, "en"));
  std::vector<std::string> seen;
  for (const LocaleFolder &folder : folders) {
    seen.push_back(folder.tag + "|" + folder.path.string() + "|" + folder.segment);
  }
  EXPECT_EQ(seen,
            (std::vector<std::string>{"de|site/content/de|de", "en|site/content/en|",
                                      "pt|site/content/pt|pt", "pt-BR|site/content/pt-BR|pt-BR"}));
}

// The link fails although its target is a real folder, because its type is read without following
// it.
TEST(CheckContentRoot, MustBeARealFolder) {
  TempTree tree;
  tree.folder("content");
  tree.file("file");
  tree.link("link", "content");
  EXPECT_EQ(outcome(check_content_root(tree / "content"), tree.root()), "ok");
  EXPECT_EQ(outcome(check_content_root(tree / "missing"), tree.root()),
            "content directory $T/missing does not exist or is not a directory");
  EXPECT_EQ(outcome(check_content_root(tree / "file"), tree.root()),
            "content directory $T/file does not exist or is not a directory");
  EXPECT_EQ(outcome(check_content_root(tree / "link"), tree.root()),
            "content path $T/link is a symbolic link");
}

// `aa` is reported although `zz` was created first, since entries are checked in name order and
// the first wrong one ends the check. Names must match exactly: other case, or an underscore for
// the hyphen, is refused.
TEST(CheckContentRootEntries, OnlyAssetsAndLocaleTags) {
  const struct {
    std::vector<const char *> names;
    const char *expected;
  } cases[] = {
      {{"assets", "en", "pt-BR"}, "ok"},
      {{".DS_Store", "en"},
       "content root entry $T/.DS_Store is neither `assets` nor a configured "
       "locale directory"},
      {{"zz", "aa"},
       "content root entry $T/aa is neither `assets` nor a configured locale "
       "directory"},
      {{"Assets"},
       "content root entry $T/Assets is neither `assets` nor a configured locale "
       "directory"},
      {{"EN"}, "content root entry $T/EN is neither `assets` nor a configured locale directory"},
      {{"pt_BR"},
       "content root entry $T/pt_BR is neither `assets` nor a configured locale "
       "directory"},
  };
  for (const auto &c : cases) {
    TempTree tree;
    for (const char *name : c.names) {
      tree.file(name); // the kind of an entry is not looked at
    }
    const auto locales = locale_folders(tree.root(), i18n({"en", "pt-BR"}, "en"));
    EXPECT_EQ(outcome(check_content_root_entries(tree.root(), locales), tree.root()), c.expected);
  }
}

TEST(LoadContentAssets, OptionalButAlwaysAFolder) {
  TempTree tree;
  auto none = load_content_assets(tree.root());
  ASSERT_TRUE(none);
  EXPECT_EQ(none->path, tree / "assets");
  EXPECT_TRUE(none->entries.empty());

  tree.file("assets/img/logo.svg");
  auto some = load_content_assets(tree.root());
  ASSERT_TRUE(some);
  // The three entries are `assets` itself, `img` and `logo.svg`.
  EXPECT_EQ(some->entries.size(), 3u);

  // The failures need trees of their own, as `assets` is already a folder in the first.
  TempTree file;
  file.file("assets");
  EXPECT_EQ(outcome(load_content_assets(file.root()), file.root()),
            "content path $T/assets is not a directory");
  TempTree link;
  link.folder("elsewhere");
  link.link("assets", "elsewhere");
  EXPECT_EQ(outcome(load_content_assets(link.root()), link.root()),
            "content path $T/assets is a symbolic link");
}

// The folders come sorted as de, en, pt-BR, so index 2 is the missing pt-BR, 0 the file and 1 the
// link. They are computed once, and the tree may change afterwards because each walk reads the
// disk again.
TEST(WalkLocaleFolder, MissingFileOrLink) {
  TempTree tree;
  const auto locales = locale_folders(tree.root(), i18n({"en", "pt-BR", "de"}, "en"));
  EXPECT_EQ(outcome(walk_locale_folder(locales[2]), tree.root()),
            "configured locale pt-BR has no content directory at $T/pt-BR");
  tree.file("de");
  EXPECT_EQ(outcome(walk_locale_folder(locales[0]), tree.root()),
            "content path $T/de is not a directory");
  tree.folder("elsewhere");
  tree.link("en", "elsewhere");
  EXPECT_EQ(outcome(walk_locale_folder(locales[1]), tree.root()),
            "content path $T/en is a symbolic link");
}

} // namespace
} // namespace zarvo::site
