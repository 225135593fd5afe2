/*
 * Builds small locale trees in a temporary folder, walks them with walk_content_directory and
 * passes the entries to the descriptor loader. The fixture turns a result into "ok" or the
 * rendered report, so most tests compare one string holding the message, position and underline.
 * Within a test the tree is kept between steps: a second write to the same path replaces that
 * descriptor, and the others stay in force. Many steps rely on this, so their order matters.
 */
#include "src/site/policy/descriptors.h"

#include "src/diagnostics/report.h"
#include "src/errors/testing/outcome.h"
#include "src/files/testing/test_tree.h"
#include "src/site/discovery/content_walk.h"

#include <gtest/gtest.h>

namespace zarvo::site {
namespace {

using files::testing::TempTree;

class LocaleDescriptors : public ::testing::Test {
protected:
  // Writes content/en/<relative>.
  void descriptor(const std::string &relative, std::string_view text) {
    tree_.file("content/en/" + relative, text);
  }

  // Walks the tree anew on each call, so files written since the last call are seen.
  std::expected<DescriptorMap, errors::SiteError> load(bool sitemap_configured = false) {
    auto entries = walk_content_directory(locale_folder());
    EXPECT_TRUE(entries);
    // The context holds references, and locale_folder() returns a new path; that temporary lives
    // until this return expression ends, which covers the call.
    return load_locale_descriptors(
        *entries, {tree_.root(), locale_folder(), collections_, sitemap_configured});
  }

  // "ok" or the failure as the reporter prints it, the tree's root as $T.
  std::string outcome(bool sitemap_configured = false) {
    auto map = load(sitemap_configured);
    if (map) {
      return "ok";
    }
    // The temporary root is replaced so that messages showing a full path can still be compared
    // with fixed text.
    return errors::testing::with_root_as_t(diagnostics::render_report(map.error(), false),
                                           tree_.root());
  }

  std::filesystem::path locale_folder() const { return tree_ / "content/en"; }

  TempTree tree_;
  // Only `blog` is configured, so a descriptor naming `blog` passes the collection check and one
  // naming `news` fails it.
  config::CollectionMap collections_{{"blog", {}}};
};

TEST_F(LocaleDescriptors, ReadsEveryDescriptorIntoTheMap) {
  descriptor("_directory.toml", "title = \"Home\"\n[pages]\ntemplate = \"page.html\"\n"
                                "collections = [\"blog\"]\nauthors = [\"Ann\"]\n"
                                "[pages.toc]\ncontent = \"body\"\n");
  descriptor("a/b/_directory.toml", "[extra]\nhero = \"x.png\"\n[pages]\ntemplate = false\n");
  descriptor("a-b/_directory.toml", "");
  tree_.folder("content/en/c/_directory.toml"); // a folder: not a descriptor
  auto map = load();
  ASSERT_TRUE(map);
  std::vector<std::string> folders;
  for (const auto &[folder, record] : *map) {
    folders.push_back(folder);
  }
  // The folder c is absent because only a regular file counts as a descriptor. "a/b" precedes
  // "a-b" although the byte "-" is lower than "/": FolderOrder ranks "/" below every other byte.
  EXPECT_EQ(folders, (std::vector<std::string>{"", "a/b", "a-b"}));
  const DirectoryRecord &home = map->at("");
  EXPECT_EQ(home.metadata.title->text, "Home");
  EXPECT_EQ(home.source->name, "content/en/_directory.toml");
  // The author list and the collection memberships must point to the record's own source object,
  // not to an equal copy of it.
  EXPECT_EQ(home.authors->origin, home.source);
  EXPECT_EQ(home.collections->front().source, home.source);
  EXPECT_TRUE(std::holds_alternative<TocTable>(*home.toc));
  const DirectoryRecord &deep = map->at("a/b");
  EXPECT_EQ(deep.directory, "a/b");
  EXPECT_EQ(deep.path, tree_ / "content/en/a/b/_directory.toml");
  EXPECT_TRUE(std::holds_alternative<TemplateDisabled>(*deep.template_setting));
  EXPECT_TRUE(has_metadata_field(deep.metadata, "extra.hero"));

  // Neither a/b/c nor a has a descriptor, so the climb a/b/c, a/b, a, locale folder finds two
  // records, returned outermost first.
  const auto chain = collect_descriptor_chain("a/b/c", *map);
  ASSERT_EQ(chain.size(), 2u);
  EXPECT_EQ(chain[0], &home);
  EXPECT_EQ(chain[1], &deep);
  EXPECT_EQ(collect_descriptor_chain("a", *map), (std::vector<const DirectoryRecord *>{&home}));
  // The spelling is normalised to a/b before the lookup; the raw text would match no key for that
  // folder.
  EXPECT_EQ(collect_descriptor_chain("a//b/", *map).size(), 2u);
  EXPECT_EQ(collect_descriptor_chain("", *map), (std::vector<const DirectoryRecord *>{&home}));
  EXPECT_TRUE(collect_descriptor_chain("a/b", DescriptorMap{}).empty());
}

TEST_F(LocaleDescriptors, DraftBelongsToPagesOnly) {
  // Even `false` is refused: writing the field at all is the fault, whatever its value. "draft = "
  // takes eight columns, so the label starts at column 9, on the value.
  descriptor("_directory.toml", "draft = false\n");
  EXPECT_EQ(outcome(), "invalid page content/en/_directory.toml: field `draft` belongs only in a "
                       ".page file; directory descriptors do not inherit publication state\n"
                       "  code: zarvo::page::invalid\n"
                       "  --> content/en/_directory.toml:1:9\n"
                       "  |\n"
                       "1 | draft = false\n"
                       "  |         ^^^^^ this content setting is invalid\n"
                       "  |");
}

TEST_F(LocaleDescriptors, SchemaFaultsAreTomlDiagnostics) {
  descriptor("_directory.toml", "draft = true\nTitle = \"News\"\n");
  EXPECT_EQ(outcome(), "invalid TOML in content definition content/en/_directory.toml\n"
                       "  code: zarvo::page::invalid_toml\n"
                       "  --> content/en/_directory.toml:2:1\n"
                       "  |\n"
                       "2 | Title = \"News\"\n"
                       "  | ^^^^^ unknown field `Title`, expected one of `draft`, `title`, "
                       "`description`, `summary`, `extra`, `metadata`, `pages`\n"
                       "  |");
}

TEST_F(LocaleDescriptors, FileFaults) {
  // The lone byte E9 is not valid UTF-8, so the read itself fails and the TOML parser is never
  // reached.
  descriptor("_directory.toml", "title = \"caf\xE9\"\n");
  EXPECT_EQ(outcome(), "could not inspect $T/content/en/_directory.toml\n"
                       "  caused by: Invalid or incomplete multibyte or wide character (os error "
                       "84)");
  descriptor("_directory.toml", "title = \n");
  // Only the start is compared, which leaves the parser's own wording of the syntax error out of
  // the test.
  EXPECT_TRUE(
      outcome().starts_with("invalid TOML in content definition "
                            "content/en/_directory.toml\n  code: zarvo::page::invalid_toml"));
}

TEST_F(LocaleDescriptors, SitemapNeedsTheTableAndOnlyFalse) {
  // The same text fails or passes depending only on whether zarvo.toml has a sitemap table.
  descriptor("_directory.toml", "[pages]\nsitemap = false\n");
  EXPECT_NE(outcome(false).find("field `pages.sitemap` requires [sitemap] in zarvo.toml"),
            std::string::npos);
  EXPECT_EQ(outcome(true), "ok");
  EXPECT_TRUE(load(true)->at("").sitemap_exclusion);
  descriptor("_directory.toml", "[pages]\nsitemap = true\n");
  EXPECT_NE(outcome(true).find("field `pages.sitemap` accepts only false; omit it to keep "
                               "ordinary sitemap membership"),
            std::string::npos);
}

// Each of the first steps holds several faults and removes the one reported before, so the next in
// the checking order comes to light: toc, then template, then collections.
TEST_F(LocaleDescriptors, PolicyFieldsAreCheckedInOrder) {
  // toc comes before template and collections, whatever the file order.
  descriptor("_directory.toml", "[pages]\ncollections = [\"news\"]\ntemplate = true\ntoc = 1\n");
  EXPECT_NE(outcome().find("field `toc` must be false or a [toc] table"), std::string::npos);
  descriptor("_directory.toml", "[pages]\ncollections = [\"news\"]\ntemplate = true\n");
  EXPECT_NE(outcome().find("field `template` must be a template name or `false`"),
            std::string::npos);
  // `blog` is configured, so the repetition is the only fault left to report.
  descriptor("_directory.toml", "[pages]\ncollections = [\"blog\", \"blog\"]\n");
  EXPECT_NE(outcome().find("collection \"blog\" is declared more than once"), std::string::npos);
  descriptor("_directory.toml", "[pages]\nauthors = []\n");
  EXPECT_NE(outcome().find("field `authors` must contain at least one non-empty name"),
            std::string::npos);
  descriptor("_directory.toml", "[metadata]\nrequired = [\"authors\"]\n");
  EXPECT_NE(outcome().find("directory metadata requirement must name"), std::string::npos);
}

TEST_F(LocaleDescriptors, DirectoryRequirementsReachDescendantDescriptors) {
  // The root sets `title` itself; otherwise it would fail its own requirement before the blog
  // folder was reached.
  descriptor("_directory.toml", "title = \"Home\"\n[metadata]\nrequired = [\"title\"]\n");
  tree_.file("content/en/plain/index.page"); // no descriptor: nothing to check
  descriptor("blog/_directory.toml", "description = \"Posts\"\n");
  // The main label points to the start of the descriptor that lacks the field, the note to the
  // requirement that caused it. "required = [" is twelve columns wide, so the note's label starts
  // at column 13 and covers the quotes too.
  EXPECT_EQ(outcome(), "directory $T/content/en/blog/_directory.toml is missing required metadata "
                       "field `title`\n"
                       "  code: zarvo::metadata::missing\n"
                       "  --> $T/content/en/blog/_directory.toml:1:1\n"
                       "  |\n"
                       "1 | description = \"Posts\"\n"
                       "  | ^ add `title` here\n"
                       "  |\n"
                       "\n"
                       "note: required metadata declared here\n"
                       "  --> content/en/_directory.toml:3:13\n"
                       "  |\n"
                       "3 | required = [\"title\"]\n"
                       "  |             ^^^^^^^ required by this directory policy\n"
                       "  |");
}

TEST_F(LocaleDescriptors, TheRequiringDescriptorMustSetItsOwnField) {
  // A requirement binds the descriptor that declares it, not just those below, and a dotted name
  // reaches into nested `extra` tables.
  descriptor("_directory.toml", "[metadata]\nrequired = [\"extra.hero.image\"]\n");
  EXPECT_NE(outcome().find("directory $T/content/en/_directory.toml is missing required metadata "
                           "field `extra.hero.image`"),
            std::string::npos);
  descriptor("_directory.toml",
             "[metadata]\nrequired = [\"extra.hero.image\"]\n[extra.hero]\nimage = \"\"\n");
  EXPECT_EQ(outcome(), "ok");
}

TEST_F(LocaleDescriptors, AFalseTocNeedsAnInheritedTable) {
  const std::string invalid =
      "invalid page $T/content/en/blog/old/_directory.toml: pages.toc = false requires an "
      "otherwise effective inherited table of contents";
  // No descriptor exists above blog yet, so there is no table for `false` to switch off.
  descriptor("blog/_directory.toml", "[pages]\ntoc = false\n");
  EXPECT_NE(outcome().find("invalid page $T/content/en/blog/_directory.toml: pages.toc = false "
                           "requires an otherwise effective inherited table of contents"),
            std::string::npos);
  // The root table now gives the unchanged blog descriptor something to switch off.
  descriptor("_directory.toml", "[pages.toc]\ncontent = \"body\"\n");
  EXPECT_EQ(outcome(), "ok");
  // The nearest ancestor that sets toc is blog, and it has already switched it off, so the root's
  // table no longer counts for blog/old.
  descriptor("blog/old/_directory.toml", "[pages]\ntoc = false\n");
  EXPECT_EQ(outcome().substr(0, invalid.size()), invalid);
  // A descriptor in between that leaves toc unset is passed over.
  descriptor("blog/_directory.toml", "");
  EXPECT_EQ(outcome(), "ok");
}

TEST_F(LocaleDescriptors, AFalseFootnotesSettingNeedsAnInheritedTable) {
  // The locale folder has no ancestor to inherit from, so `false` fails here; the same setting in
  // folder a passes once the root has a table.
  descriptor("_directory.toml", "[pages]\nfootnotes = false\n");
  EXPECT_NE(outcome().find("pages.footnotes = false requires an otherwise effective inherited "
                           "margin-footnote setting"),
            std::string::npos);
  descriptor("_directory.toml", "[pages.footnotes]\ncontent = \"body\"\n");
  descriptor("a/_directory.toml", "[pages]\nfootnotes = false\n");
  EXPECT_EQ(outcome(), "ok");
}

// Three descriptors are at fault. The root's fault waits for pass B, and a is walked before b
// although b was written first, so a's `summary` is reported, with its value at column 11.
TEST_F(LocaleDescriptors, ReadingFaultsComeInWalkOrderBeforeCrossChecks) {
  descriptor("_directory.toml", "[pages]\ntoc = false\n"); // a pass B fault
  descriptor("b/_directory.toml", "title = 1\n");
  descriptor("a/_directory.toml", "summary = 2\n");
  EXPECT_NE(outcome().find("content/en/a/_directory.toml:1:11"), std::string::npos);
}

} // namespace
} // namespace zarvo::site
