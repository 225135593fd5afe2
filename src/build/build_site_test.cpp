#include "src/build/build_site.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

namespace zarvo::build {
namespace {

TEST(BuildSite, FailsWhenTheConfigurationIsMissing) {
  const auto outcome = build_site("/srv/site", BuildFlags{}, nullptr);
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error()->message(), "site configuration /srv/site/zarvo.toml does not exist");
}

TEST(BuildSite, PublishesTheRenderedSiteWithItsMarker) {
  char pattern[] = "/tmp/zarvo-build-test-XXXXXX";
  const std::filesystem::path root = mkdtemp(pattern);
  std::ofstream(root / "zarvo.toml")
      << "[i18n]\ndefault_locale = \"en\"\nlocales.en.direction = \"ltr\"\n";
  std::filesystem::create_directories(root / "content/en");
  std::filesystem::create_directories(root / "templates");
  std::ofstream(root / "content/en/index.page") << "template = \"page.html\"\ntitle = \"Home\"\n";
  std::ofstream(root / "templates/page.html") << "<h1>{{ page.title }}</h1>";
  const auto outcome = build_site(root, BuildFlags{}, nullptr);
  std::string published;
  std::getline(std::ifstream(root / "public/index.html"), published);
  const bool marked = std::filesystem::is_regular_file(root / "public/.zarvo-output");
  std::filesystem::remove_all(root);
  ASSERT_TRUE(outcome) << outcome.error()->message();
  EXPECT_EQ(outcome->base_path, "/");
  EXPECT_EQ(outcome->output_dir, root / "public");
  EXPECT_EQ(published, "<h1>Home</h1>");
  EXPECT_TRUE(marked);
}

std::string read_file(const std::filesystem::path &path) {
  std::string text;
  std::getline(std::ifstream(path), text, '\0');
  return text;
}

// After an edit of one post, the pages that a quick build renders again
// link a search index under a new name; the file must be there for them.
TEST(BuildSite, AQuickBuildWritesTheSearchIndexThatItsPagesLink) {
  char pattern[] = "/tmp/zarvo-build-test-XXXXXX";
  const std::filesystem::path root = mkdtemp(pattern);
  std::ofstream(root / "zarvo.toml")
      << "[i18n]\ndefault_locale = \"en\"\nlocales.en.direction = \"ltr\"\n"
         "[collections.posts]\norder = \"id-asc\"\n"
         "[search.posts]\ncollections = [\"posts\"]\npath = \"search.json\"\n";
  std::filesystem::create_directories(root / "content/en");
  std::filesystem::create_directories(root / "templates");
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
  std::filesystem::remove_all(root);
  ASSERT_TRUE(full) << full.error()->message();
  ASSERT_TRUE(quick) << quick.error()->message();
  EXPECT_TRUE(new_link.starts_with("./search.")) << new_link;
  EXPECT_NE(new_link, old_link);
  EXPECT_TRUE(new_written) << new_link;
  EXPECT_TRUE(old_kept) << "b.html still links " << old_link;
}

TEST(BuildSite, LoadsTheContentAfterTheConfiguration) {
  char pattern[] = "/tmp/zarvo-build-test-XXXXXX";
  const std::filesystem::path root = mkdtemp(pattern);
  std::ofstream(root / "zarvo.toml")
      << "[i18n]\ndefault_locale = \"en\"\nlocales.en.direction = \"ltr\"\n";
  const auto outcome = build_site(root, BuildFlags{}, nullptr);
  std::filesystem::remove_all(root);
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error()->message(),
            "content directory " + root.string() + "/content does not exist or is not a directory");
}

} // namespace
} // namespace zarvo::build
