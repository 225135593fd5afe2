/*
 * Loads content from temporary folder trees on disk and compares the resulting catalogue, error
 * text or per-locale lists with fixed expectations. The fixture owns the layout and the
 * configuration, and inputs() lends references to them, so its result is usable only while the
 * fixture lives. The locales en and de are both configured, and de is loaded first because locales
 * go in sorted order, not in the order the constructor adds them. The last test leaves the
 * catalogue aside and runs the step for a single locale directly.
 */
#include "src/site/loader/load/load_site_content.h"

#include "src/config/locale_id.h"
#include "src/errors/testing/outcome.h"
#include "src/files/testing/test_tree.h"
#include "src/site/loader/locale_content.h"

#include <gtest/gtest.h>

namespace zarvo::site {
namespace {

using files::testing::TempTree;

class SiteContent : public ::testing::Test {
protected:
  SiteContent() {
    i18n_.default_locale = *bcp47::parse("en");
    for (const char *tag : {"en", "de"}) {
      i18n_.locales.emplace(*bcp47::parse(tag), config::TextDirection::ltr);
    }
  }

  // Filled by position, so the values must follow the member order of ContentLoadInputs: the two
  // nulls are series and time_zone, the two false values sitemap_configured and drafts. The
  // messages member keeps its default of null, so no Markdown message is formatted here.
  ContentLoadInputs inputs() const {
    return {layout_.content, nullptr,     nullptr,   layout_, i18n_,
            collections_,    taxonomies_, markdown_, false,   false};
  }

  // Loads the tree anew on each call. The root is passed along because the expected texts show it
  // as $T, the real path being different for every temporary tree.
  std::string outcome() const {
    return errors::testing::outcome(load_site_content(inputs()), tree_.root());
  }

  TempTree tree_;
  // Members are initialised in the order of declaration, so tree_ must stay above layout_, which
  // reads its root.
  files::SiteLayout layout_ = files::resolve_site_layout(tree_.root());
  config::I18nConfig i18n_;
  config::CollectionMap collections_;
  config::TaxonomyMap taxonomies_;
  config::MarkdownConfig markdown_;
};

TEST_F(SiteContent, LoadsAssetsAndEveryLocale) {
  tree_.file("content/assets/logo.svg");
  tree_.file("content/en/index.page");
  tree_.file("content/en/_directory.toml", "title = \"Home\"");
  tree_.file("content/de/index.page");
  auto catalog = load_site_content(inputs());
  ASSERT_TRUE(catalog) << outcome();
  EXPECT_EQ(catalog->assets_path, tree_ / "content/assets");
  // The folder counts as an entry of its own walk: content/assets and logo.svg make 2.
  EXPECT_EQ(catalog->assets_listing.size(), 2u);
  std::vector<std::string> locales;
  for (const auto &[locale, entries] : catalog->locale_listings) {
    locales.push_back(bcp47::to_string(locale) + ":" + std::to_string(entries.size()));
  }
  // For de the folder and index.page make 2; for en the folder, index.page and _directory.toml
  // make 3.
  EXPECT_EQ(locales, (std::vector<std::string>{"de:2", "en:3"}));
}

TEST_F(SiteContent, WithoutAssetsTheListingIsEmpty) {
  tree_.folder("content/en");
  tree_.folder("content/de");
  auto catalog = load_site_content(inputs());
  ASSERT_TRUE(catalog);
  // The path is filled in even though the folder does not exist; only the empty listing tells that
  // it is absent.
  EXPECT_EQ(catalog->assets_path, tree_ / "content/assets");
  EXPECT_TRUE(catalog->assets_listing.empty());
}

TEST_F(SiteContent, FailuresComeRootFirstThenAssetsThenLocalesInOrder) {
  const struct {
    const char *what;
    std::vector<const char *> files;
    std::vector<const char *> folders;
    const char *expected;
  } cases[] = {
      {"empty content: the first locale in locale order",
       {},
       {"content"},
       "configured locale de has no content directory at $T/content/de"},
      {"a hidden file at the root",
       {"content/.DS_Store", "content/assets"},
       {},
       "content root entry $T/content/.DS_Store is neither `assets` nor a configured locale "
       "directory"},
      {"assets before locales",
       {"content/assets"},
       {},
       "content path $T/content/assets is not a directory"},
      {"a locale named by a file",
       {"content/de"},
       {"content/en"},
       "content path $T/content/de is not a directory"},
      {"the second locale after the first has loaded",
       {},
       {"content/de"},
       "configured locale en has no content directory at $T/content/en"},
      {"the first locale's faults before the second's absence",
       {"content/de/_directory.toml"},
       {},
       "invalid page content/de/_directory.toml: field `draft` belongs only in a .page file; "
       "directory descriptors do not inherit publication state | zarvo::page::invalid"},
  };
  for (const auto &c : cases) {
    // Each case gets a fresh tree, since anything left over from an earlier case could fail first
    // and hide the expected error.
    TempTree tree;
    for (const char *folder : c.folders) {
      tree.folder(folder);
    }
    for (const char *file : c.files) {
      // Every file gets the same text. It matters only in the _directory.toml case, where the
      // draft field is what the loader refuses; the other cases fail on the kind, name or absence
      // of an entry.
      tree.file(file, "draft = true\n");
    }
    const files::SiteLayout layout = files::resolve_site_layout(tree.root());
    // This borrows layout and its content path, so layout has to outlive the load.
    const ContentLoadInputs in{.content_root = layout.content,
                               .series = nullptr,
                               .time_zone = nullptr,
                               .layout = layout,
                               .i18n = i18n_,
                               .collections = collections_,
                               .taxonomies = taxonomies_,
                               .markdown = markdown_,
                               .sitemap_configured = false,
                               .drafts = false};
    EXPECT_EQ(errors::testing::outcome(load_site_content(in), tree.root()), c.expected) << c.what;
  }
}

TEST_F(SiteContent, LocalePassesFindSubfoldersAndPageFiles) {
  for (const char *file : {"A.page", "a.page", "a/index.page", "a/x/deep.page", ".page",
                           "index.page.bak", "about.PAGE", "notes.md"}) {
    // A.page and a.page must be two files, so this test needs a file system that tells upper from
    // lower case.
    tree_.file(std::string("content/en/") + file);
  }
  tree_.folder("content/en/a-b");
  tree_.folder("content/en/b");
  tree_.folder("content/en/c.page"); // a folder, not a page file
  // Index 1 is en, as the folders come in locale order with de at 0. The folder content/de is
  // never created, which does no harm because only the en folder is walked.
  auto locale = load_locale_content(inputs(), locale_folders(layout_.content, i18n_)[1]);
  ASSERT_TRUE(locale);
  std::vector<std::string> pages;
  for (const PageFile &page : locale->page_files) {
    EXPECT_EQ(page.path, tree_ / "content/en" / page.relative);
    pages.push_back(page.relative.string());
  }
  // Paths are ordered component by component: the folder a comes before a.page, so its files do
  // too. Comparing whole strings would put a.page before a/index.page, because a dot sorts below a
  // slash.
  EXPECT_EQ(pages, (std::vector<std::string>{"A.page", "a/index.page", "a/x/deep.page", "a.page"}));
  std::vector<std::string> lists;
  for (const auto &[folder, names] : locale->subfolders) {
    std::string line = folder.lexically_relative(tree_.root()).string() + ":";
    for (const std::string &name : names) {
      line += " " + name;
    }
    lists.push_back(line);
  }
  // Folders without subfolders, such as a-b and b, have no line of their own. The folder c.page is
  // listed as a subfolder although it is no page file.
  EXPECT_EQ(lists, (std::vector<std::string>{"content: en", "content/en: a a-b b c.page",
                                             "content/en/a: x"}));
}

} // namespace
} // namespace zarvo::site
