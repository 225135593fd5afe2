#include "src/files/layout.h"

#include <gtest/gtest.h>

namespace zarvo::files {
namespace {

// However the root was written (shell completion adds the slash), every
// step sees one spelling of it.
TEST(SettledSiteRoot, GivesOneSpellingOfEveryWayToWriteARoot) {
  const struct {
    const char *given;
    const char *settled;
  } cases[] = {
      {"k1", "k1"},
      {"k1/", "k1"},
      {"./k1/", "k1"},
      {"k1//", "k1"},
      {"k1/.", "k1"},
      {"../site/", "../site"},
      {"a/../b/", "a/../b"},
      {".", "."},
      {"./", "."},
      {"", "."},
      {"/", "/"},
      {"//srv//site/./", "/srv/site"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(settled_site_root(c.given).native(), c.settled) << '"' << c.given << '"';
  }
}

} // namespace
} // namespace zarvo::files
