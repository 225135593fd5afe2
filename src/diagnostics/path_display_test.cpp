/*
 * Checks the conversion of well-formed, truncated and invalid bytes, and of the empty path.
 */
#include "src/diagnostics/path_display.h"

#include <gtest/gtest.h>

#include <string>

namespace zarvo::diagnostics {
namespace {

using std::filesystem::path;

TEST(PathDisplay, LossyUtf8) {
  EXPECT_EQ(display_path(path("content/caf\xC3\xA9.page")), "content/caf\u00e9.page");
  // E1 80 is one cut-off sequence and gives one U+FFFD; FF and FE can start no sequence and give
  // one each.
  EXPECT_EQ(display_path(path("a/\xE1\x80/\xFF\xFE.page")), "a/\uFFFD/\uFFFD\uFFFD.page");
  EXPECT_EQ(display_path(path("")), "");
}

} // namespace
} // namespace zarvo::diagnostics
