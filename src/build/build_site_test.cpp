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

TEST(BuildSite, FailsPlainlyAfterTheConfigurationUntilItsStepsExist) {
  char pattern[] = "/tmp/zarvo-build-test-XXXXXX";
  const std::filesystem::path root = mkdtemp(pattern);
  std::ofstream(root / "zarvo.toml")
      << "[i18n]\ndefault_locale = \"en\"\nlocales.en.direction = \"ltr\"\n";
  std::filesystem::create_directories(root / "content/en");
  const auto outcome = build_site(root, BuildFlags{}, nullptr);
  std::filesystem::remove_all(root);
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error()->message(),
            "cannot build " + root.string() + ": site building is not available yet");
  EXPECT_EQ(outcome.error()->code(), std::nullopt);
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
