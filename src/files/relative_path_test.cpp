/*
 * Covers the text of paths below a root, the parent of a path text, the names given to diagnostic
 * sources and the fixed places of a site. The rest below a root is checked twice: against a table
 * of written results, and against a plain component-by-component version run over every pairing of
 * generated short texts, so that the byte-comparison shortcut and the side-by-side walk must give
 * the same answers.
 */
#include "src/files/diagnostic_source.h"
#include "src/files/layout.h"
#include "src/files/path_components.h"
#include "src/files/relative_path.h"
#include "src/files/testing/short_path_texts.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zarvo::files {
namespace {

using std::filesystem::path;

TEST(RelativePath, ToRoot) {
  // "site/" against "site//content/a.page" matches as bytes and is followed by "/", so trimming
  // leaves "content/a.page". "sitex/a.page" has "x" after "site", fails the component walk as
  // well, and is shown unchanged.
  const struct {
    const char *root;
    const char *input;
    const char *shown;
  } cases[] = {
      {"site", "site/content/en/a.page", "content/en/a.page"},
      {"site/", "site//content/a.page", "content/a.page"},
      {"site", "site/./content/a.page", "content/a.page"},
      {"site", "sitex/a.page", "sitex/a.page"},
      {"site", "site", ""},
      {"/srv/site", "/srv/site/zarvo.toml", "zarvo.toml"},
      {"/srv/site", "/srv/other/zarvo.toml", "/srv/other/zarvo.toml"},
      {"/srv/site", "srv/site/zarvo.toml", "srv/site/zarvo.toml"},
      {"", "content/a.page", "content/a.page"},
      {"a/b/c", "a/b", "a/b"},
  };
  for (const auto &c : cases) {
    // Compared as native text, since path equality would let a doubled separator pass.
    EXPECT_EQ(path_relative_to_root(path(c.root), path(c.input)).native(), c.shown)
        << c.root << " + " << c.input;
  }
  // The root itself lies below the root with nothing left over: an empty path, not the nullopt of
  // an unrelated path.
  EXPECT_EQ(relative_path_below("site", "site"), path());
  EXPECT_EQ(relative_path_below("site", "site/a//b"), path("a//b"));
  EXPECT_EQ(relative_path_below("site", "sitex/a.page"), std::nullopt);
  EXPECT_EQ(relative_path_below("/srv/site", "srv/site/a"), std::nullopt);
}

// The rest below a root, found by matching components one by one and
// dropping the separators and "." pieces that lead what is left: what
// relative_text_below must give for every root, however it is written.
std::optional<std::string> rest_by_components(std::string_view root, std::string_view text) {
  const auto root_parts = files::split_components(root);
  const auto path_parts = files::split_components(text);
  // A root without components leaves this at 0, so the whole text is kept apart from what the
  // trimming drops.
  std::size_t end = 0;
  for (std::size_t i = 0; i < root_parts.size(); ++i) {
    // The length test must come first: it stops a root longer than the path, such as "a/b/c"
    // against "a/b", from indexing past the end.
    if (i == path_parts.size() || root_parts[i].kind != path_parts[i].kind ||
        root_parts[i].name != path_parts[i].name) {
      return std::nullopt;
    }
    end = path_parts[i].end;
  }
  std::string_view rest = text.substr(end);
  // One byte goes per round: for root "a" and text "a/./b" the rest runs "/./b", "./b", "/b", "b".
  // A leading ".." or a name such as ".x" matches none of the tests and stays.
  while (rest.starts_with('/') || rest == "." || rest.starts_with("./")) {
    rest.remove_prefix(1);
  }
  return std::string(rest);
}

// Every short root against every short path: roots written in every way,
// and paths that go on past them or stop short.
TEST(RelativePath, TextFollowsComponentsForEveryShortPath) {
  const std::vector<std::string> texts = files::testing::short_path_texts();
  for (const std::string &root : texts) {
    for (const std::string &text : texts) {
      const auto rest = relative_text_below(path(root), text);
      const auto expected = rest_by_components(root, text);
      // A refusal must be matched by a refusal; an empty rest does not equal nullopt.
      ASSERT_EQ(rest, expected) << '"' << root << "\" below \"" << text << '"';
    }
  }
}

TEST(PathComponents, ParentTextIsTheParentPath) {
  for (const std::string &text : files::testing::short_path_texts()) {
    // Compares the bytes, so which separators remain matters too: the parent of "a//b" must be
    // exactly "a".
    ASSERT_EQ(files::parent_text(text), path(text).parent_path().native()) << '"' << text << '"';
  }
}

TEST(PathDisplay, DiagnosticSourcesAreNamedForTheUser) {
  const auto source = make_diagnostic_source_under_root(
      path("site"), path("site/content/\xFF.page"), "title = 1\n", "TOML");
  // The root is dropped and the byte that is not UTF-8 becomes U+FFFD, so the name can be printed.
  EXPECT_EQ(source.name, "content/\uFFFD.page");
  EXPECT_EQ(source.text, "title = 1\n");
  EXPECT_EQ(source.language, "TOML");
  // Without a root to strip, the full path is the name.
  EXPECT_EQ(make_diagnostic_source(path("/abs/x.json"), "{}", "JSON").name, "/abs/x.json");
}

TEST(Layout, JoinsTheFixedNames) {
  const SiteLayout layout = resolve_site_layout(path("site"));
  EXPECT_EQ(layout.root, path("site"));
  EXPECT_EQ(layout.config_file.native(), "site/zarvo.toml");
  EXPECT_EQ(layout.content.native(), "site/content");
  EXPECT_EQ(layout.data.native(), "site/data");
  EXPECT_EQ(layout.deploy.native(), "site/deploy");
  EXPECT_EQ(layout.templates.native(), "site/templates");
  EXPECT_EQ(layout.locales.native(), "site/locales");
  EXPECT_EQ(layout.licenses.native(), "site/LICENSES");
  // A root already ending in "/" must not gain a second one.
  EXPECT_EQ(resolve_site_layout(path("site/")).config_file.native(), "site/zarvo.toml");
  // With an empty root the names stay relative; a "/" put before them would point at the top of
  // the file system.
  const SiteLayout bare = resolve_site_layout(path(""));
  EXPECT_EQ(bare.config_file.native(), "zarvo.toml");
  EXPECT_EQ(bare.licenses.native(), "LICENSES");
}

} // namespace
} // namespace zarvo::files
