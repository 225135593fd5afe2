#include "vexa/src/text/white_space.h"

#include <gtest/gtest.h>

namespace vexa::text {
namespace {

TEST(WhiteSpace, TrimsTheUnicodeSet) {
  // U+00A0, U+3000 and U+2028 are white space; U+200B (zero width space) is not.
  EXPECT_EQ(trim_start_white_space("\t\n \xC2\xA0\xE3\x80\x80x y "), "x y ");
  EXPECT_EQ(trim_end_white_space(" x y\r\n\xE2\x80\xA8"), " x y");
  EXPECT_EQ(trim_end_white_space("x\xE2\x80\x8B"), "x\xE2\x80\x8B");
  EXPECT_EQ(trim_start_white_space("\xE2\x80\x8Bx"), "\xE2\x80\x8Bx");
  EXPECT_EQ(trim_end_white_space("   "), "");
}

TEST(WhiteSpace, VerticalTabAndNextLineCount) {
  EXPECT_TRUE(is_all_white_space("\v\f\xC2\x85"));
  EXPECT_TRUE(is_all_white_space(""));
  EXPECT_FALSE(is_all_white_space(" . "));
}

} // namespace
} // namespace vexa::text
