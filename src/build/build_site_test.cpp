#include "src/build/build_site.h"

#include <gtest/gtest.h>

namespace zarvo::build {
namespace {

TEST(BuildSite, FailsPlainlyUntilItsStepsExist) {
  const auto outcome = build_site("/srv/site", BuildFlags{}, nullptr);
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error()->message(),
            "cannot build /srv/site: site building is not available yet");
  EXPECT_EQ(outcome.error()->code(), std::nullopt);
}

} // namespace
} // namespace zarvo::build
