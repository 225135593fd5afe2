#include "src/build/build_site.h"

#include "src/files/testing/test_tree.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zarvo::build {
namespace {

using files::testing::read_file;
using files::testing::TempTree;

TEST(BuildSite, FailsWhenTheConfigurationIsMissing) {
  const auto outcome = build_site("/srv/site", BuildFlags{}, nullptr);
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error()->message(), "site configuration /srv/site/zarvo.toml does not exist");
}

// A new site in `tree`, with the one locale "en" and `more` in its
// zarvo.toml, and empty content and templates folders: its root.
std::filesystem::path new_site(TempTree &tree, std::string_view more = "") {
  const std::filesystem::path root = tree.root();
  std::ofstream(root / "zarvo.toml")
      << "[i18n]\ndefault_locale = \"en\"\nlocales.en.direction = \"ltr\"\n"
      << more;
  std::filesystem::create_directories(root / "content/en");
  std::filesystem::create_directories(root / "templates");
  return root;
}

TEST(BuildSite, PublishesTheRenderedSiteWithItsMarker) {
  TempTree tree;
  const std::filesystem::path root = new_site(tree);
  std::ofstream(root / "content/en/index.page") << "template = \"page.html\"\ntitle = \"Home\"\n";
  std::ofstream(root / "templates/page.html") << "<h1>{{ page.title }}</h1>";
  const auto outcome = build_site(root, BuildFlags{}, nullptr);
  std::string published;
  std::getline(std::ifstream(root / "public/index.html"), published);
  const bool marked = std::filesystem::is_regular_file(root / "public/.zarvo-output");
  ASSERT_TRUE(outcome) << outcome.error()->message();
  EXPECT_EQ(outcome->base_path, "/");
  EXPECT_EQ(outcome->output_dir, root / "public");
  EXPECT_EQ(published, "<h1>Home</h1>");
  EXPECT_TRUE(marked);
}

// After an edit of one post, the pages that a quick build renders again
// link a search index under a new name; the file must be there for them.
TEST(BuildSite, AQuickBuildWritesTheSearchIndexThatItsPagesLink) {
  TempTree tree;
  const std::filesystem::path root =
      new_site(tree, "[collections.posts]\norder = \"id-asc\"\n"
                     "[search.posts]\ncollections = [\"posts\"]\npath = \"search.json\"\n");
  const auto post = [&](const char *name, const char *title) {
    std::ofstream(root / "content/en" / name)
        << "template = \"post.html\"\ntitle = \"" << title << "\"\ncollections = [\"posts\"]\n";
  };
  post("a.page", "A");
  post("b.page", "B");
  std::ofstream(root / "templates/post.html")
      << "{% set index = search(name=\"posts\") %}{{ index.relative_url }}";
  const auto full = build_site(root, BuildFlags{}, nullptr);
  const std::string old_link = read_file(root / "public/a.html");

  post("a.page", "A, edited");
  const timespec later[2] = {{0, UTIME_OMIT}, {4102444800, 0}}; // 2100-01-01
  ::utimensat(AT_FDCWD, (root / "content/en/a.page").c_str(), later, 0);
  const auto quick = build_site(root, BuildFlags{.quick = true}, nullptr);
  const std::string new_link = read_file(root / "public/a.html");
  const bool old_kept = std::filesystem::is_regular_file(root / "public" / old_link);
  const bool new_written = std::filesystem::is_regular_file(root / "public" / new_link);
  ASSERT_TRUE(full) << full.error()->message();
  ASSERT_TRUE(quick) << quick.error()->message();
  EXPECT_TRUE(new_link.starts_with("./search.")) << new_link;
  EXPECT_NE(new_link, old_link);
  EXPECT_TRUE(new_written) << new_link;
  EXPECT_TRUE(old_kept) << "b.html still links " << old_link;
}

// Every file and folder below `root`, with each file's text and each
// link's target, not following links.
std::vector<std::string> tree_of(const std::filesystem::path &root) {
  std::vector<std::string> lines;
  for (const auto &entry : std::filesystem::recursive_directory_iterator(root)) {
    std::string line = entry.path().lexically_relative(root).native();
    if (entry.is_symlink()) {
      line += " -> " + std::filesystem::read_symlink(entry.path()).native();
    } else if (entry.is_regular_file()) {
      line += ": " + read_file(entry.path());
    }
    lines.push_back(std::move(line));
  }
  std::ranges::sort(lines);
  return lines;
}

// A full build writes each page into its staging folder as it renders it,
// yet reports as a build that renders everything before it publishes: a
// template failing on the second page is the report whatever the output
// folder holds, and the build leaves no staging folder and the output
// folder as it found it.
TEST(BuildSite, ARenderFailureIsReportedBeforeTheOutputFolderAndLeavesItAsItWas) {
  struct Case {
    const char *name;
    std::function<void(const std::filesystem::path &)> output;
  };
  const Case cases[] = {
      {"no output folder", [](const std::filesystem::path &) {}},
      {"a managed output folder",
       [](const std::filesystem::path &root) {
         std::filesystem::create_directories(root / "public");
         std::ofstream(root / "public/.zarvo-output") << "zarvo-output-v1\n";
         std::ofstream(root / "public/a.html") << "old";
       }},
      {"an unmanaged output folder",
       [](const std::filesystem::path &root) {
         std::filesystem::create_directories(root / "public");
         std::ofstream(root / "public/notes.txt") << "mine";
       }},
      {"an output folder that is a link",
       [](const std::filesystem::path &root) {
         std::filesystem::create_directories(root / "elsewhere");
         std::filesystem::create_directory_symlink("elsewhere", root / "public");
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TempTree tree;
    const std::filesystem::path root = new_site(tree);
    std::ofstream(root / "content/en/a.page") << "template = \"good.html\"\n";
    std::ofstream(root / "content/en/b.page") << "template = \"bad.html\"\n";
    std::ofstream(root / "templates/good.html") << "new";
    std::ofstream(root / "templates/bad.html") << "{{ nothing.here }}";
    c.output(root);
    const std::vector<std::string> before = tree_of(root);
    for (const bool clean_output : {false, true}) {
      const auto outcome = build_site(root, BuildFlags{.clean_output = clean_output}, nullptr);
      ASSERT_FALSE(outcome);
      EXPECT_NE(outcome.error()->message().find("page b (en) to b.html"), std::string::npos)
          << outcome.error()->message();
      EXPECT_EQ(tree_of(root), before);
    }
  }
}

// A quick build writes in place, where nothing can be taken back: a page
// rendered before a later one fails must not reach the output folder.
TEST(BuildSite, AQuickBuildThatFailsToRenderWritesNothing) {
  TempTree tree;
  const std::filesystem::path root = new_site(tree);
  const auto page = [&](const char *name, const char *template_name) {
    std::ofstream(root / "content/en" / name)
        << "template = \"" << template_name << "\"\ntitle = \"" << name << "\"\n";
    const timespec later[2] = {{0, UTIME_OMIT}, {4102444800, 0}}; // 2100-01-01
    ::utimensat(AT_FDCWD, (root / "content/en" / name).c_str(), later, 0);
  };
  std::ofstream(root / "templates/good.html") << "{{ page.title }}";
  std::ofstream(root / "templates/bad.html") << "{{ nothing.here }}";
  std::ofstream(root / "content/en/a.page") << "template = \"good.html\"\ntitle = \"old\"\n";
  std::ofstream(root / "content/en/b.page") << "template = \"good.html\"\ntitle = \"old\"\n";
  const auto full = build_site(root, BuildFlags{}, nullptr);
  ASSERT_TRUE(full) << full.error()->message();
  const std::vector<std::string> before = tree_of(root / "public");

  page("a.page", "good.html");
  page("b.page", "bad.html");
  const auto quick = build_site(root, BuildFlags{.quick = true}, nullptr);
  const std::vector<std::string> after = tree_of(root / "public");
  ASSERT_FALSE(quick);
  EXPECT_NE(quick.error()->message().find("page b (en) to b.html"), std::string::npos)
      << quick.error()->message();
  EXPECT_EQ(after, before);
}

TEST(BuildSite, LoadsTheContentAfterTheConfiguration) {
  TempTree tree;
  const std::filesystem::path root = tree.root();
  std::ofstream(root / "zarvo.toml")
      << "[i18n]\ndefault_locale = \"en\"\nlocales.en.direction = \"ltr\"\n";
  const auto outcome = build_site(root, BuildFlags{}, nullptr);
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error()->message(),
            "content directory " + root.string() + "/content does not exist or is not a directory");
}

} // namespace
} // namespace zarvo::build
