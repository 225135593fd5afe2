/*
 * Runs the collection over small temporary trees and checks the order of the result, which failure
 * wins when several apply, and how paths appear in errors. The last test covers the joining of kit
 * names, which needs no tree.
 */
#include "src/template/sources/template_sources.h"

#include "src/files/testing/test_tree.h"

#include <gtest/gtest.h>

namespace zarvo::templates {
namespace {

using errors::TemplateError;
using files::testing::TempTree;

// Keeps the order of the sources, so comparing the result also checks the walk order.
std::vector<std::string> names(const std::vector<TemplateSource> &sources) {
  std::vector<std::string> out;
  for (const TemplateSource &source : sources) {
    out.push_back(source.name.spelling());
  }
  return out;
}

TEST(CollectTemplateSources, ListsEveryRegularFileInWalkOrder) {
  TempTree tree;
  tree.file("templates/a.html");
  tree.file("templates/B.html");
  tree.file("templates/a/z.html");
  tree.file("templates/a/.DS_Store");
  // A folder without files must leave no trace in the result.
  tree.folder("templates/empty");
  auto sources = collect_template_sources(tree / "templates", true, tree.root());
  ASSERT_TRUE(sources);
  // 'B' (42) sorts before 'a' (61). The folder a comes before a.html because names are compared
  // level by level; comparing whole paths would put a.html first, as '.' sorts before '/'.
  EXPECT_EQ(names(*sources),
            (std::vector<std::string>{"B.html", "a/.DS_Store", "a/z.html", "a.html"}));
  EXPECT_EQ(sources->front().path, tree / "templates/B.html");
  EXPECT_TRUE(sources->front().from_kit);
}

TEST(CollectTemplateSources, RefusesLinksBeforeBadNames) {
  TempTree tree;
  // This bad name sorts before the link z.html, so a single pass over the entries would have
  // reported it first.
  tree.file("templates/a\\b.html");
  tree.file("templates/real.html");
  tree.link("templates/z.html", "real.html");
  auto sources = collect_template_sources(tree / "templates", false, tree.root());
  ASSERT_FALSE(sources);
  const auto *link = std::get_if<TemplateError::TemplateSymlink>(&sources.error().failure);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->path, "templates/z.html");
}

TEST(CollectTemplateSources, RefusesNamesThatAreNoLogicalPaths) {
  TempTree tree;
  tree.file("templates/a\\b.html");
  // The folder holds no file, so its invalid name is not judged and the error names the file with
  // the backslash.
  tree.folder("templates/\xFF");
  auto sources = collect_template_sources(tree / "templates", false, tree.root());
  ASSERT_FALSE(sources);
  const auto *bad = std::get_if<TemplateError::NonUtf8Path>(&sources.error().failure);
  ASSERT_NE(bad, nullptr);
  EXPECT_EQ(bad->path, "templates/a\\b.html");

  TempTree invalid;
  // With a file inside, the same folder name becomes part of a template's relative path and is
  // refused.
  invalid.file("templates/\xFF/x.html");
  auto below = collect_template_sources(invalid / "templates", false, invalid.root());
  ASSERT_FALSE(below);
  EXPECT_TRUE(std::holds_alternative<TemplateError::NonUtf8Path>(below.error().failure));
}

TEST(CollectTemplateSources, AMissingFolderIsAWalkFailureShownBelowTheRoot) {
  TempTree tree;
  auto sources = collect_template_sources(tree / "templates", false, tree.root());
  ASSERT_FALSE(sources);
  const auto *walk = std::get_if<TemplateError::Walk>(&sources.error().failure);
  ASSERT_NE(walk, nullptr);
  EXPECT_EQ(walk->path, "templates");
  // The walker's message must have lost the absolute path of the temporary tree, while the check
  // below makes sure that the folder is still named in it.
  EXPECT_EQ(walk->source.message().find(tree.root().native()), std::string::npos)
      << walk->source.message();
  EXPECT_NE(walk->source.message().find("templates"), std::string::npos);
}

TEST(KitTemplateName, PutsTheNameBelowTheKitNamespace) {
  const auto name =
      kit_template_name("docs", *files::parse_logical_path("layouts/base.html"), "x", "/site");
  ASSERT_TRUE(name);
  EXPECT_EQ(name->spelling(), "kit/docs/layouts/base.html");
  // The joined name "kit/../a.html" is no logical path. The error names the path passed in for
  // that purpose, shown below the site root, and not the template.
  const auto bad = kit_template_name("..", *files::parse_logical_path("a.html"),
                                     "/site/kits/x/kit.toml", "/site");
  ASSERT_FALSE(bad);
  EXPECT_EQ(std::get<TemplateError::NonUtf8Path>(bad.error().failure).path, "kits/x/kit.toml");
}

} // namespace
} // namespace zarvo::templates
