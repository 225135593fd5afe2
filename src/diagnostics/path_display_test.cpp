#include "src/diagnostics/path_display.h"
#include "src/diagnostics/quoted.h"

#include <gtest/gtest.h>

#include <string>

namespace zarvo::diagnostics {
namespace {

using std::filesystem::path;

TEST(PathDisplay, LossyUtf8) {
  EXPECT_EQ(display_path(path("content/caf\xC3\xA9.page")), "content/caf\u00e9.page");
  EXPECT_EQ(display_path(path("a/\xE1\x80/\xFF\xFE.page")), "a/\uFFFD/\uFFFD\uFFFD.page");
  EXPECT_EQ(display_path(path("")), "");
}

TEST(Quoted, TextAndPathForms) {
  EXPECT_EQ(quoted_text("docs"), "\"docs\"");
  EXPECT_EQ(quoted_text(std::string("a\"b\\c\r\n\0d'", 10)), "\"a\\\"b\\\\c\\r\\n\\0d'\"");
  EXPECT_EQ(quoted_text("\x01\x7f"), "\"\\u{1}\\u{7f}\"");
  EXPECT_EQ(quoted_path("it's\xFF"), "\"it\\'s\\xFF\"");
  EXPECT_EQ(quoted_path("\xE1\x80z"), "\"\\xE1\\x80z\"");
}

} // namespace
} // namespace zarvo::diagnostics
