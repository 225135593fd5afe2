#include "src/build/build_site.h"

#include <gtest/gtest.h>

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
