/*
 * Tests character counting and the wording of UTF-8 failures, both for a bad byte and for a
 * sequence cut short.
 */
#include "vexa/src/text/utf8.h"

#include <gtest/gtest.h>

namespace vexa::text {
namespace {

// The second input has characters of 1, 2, 3 and 4 bytes, so 10 bytes count as 4. The third is
// split into two literals because `b` would otherwise be read as another hex digit.
TEST(Utf8, CountsCharactersNotBytes) {
  EXPECT_EQ(count_chars(""), 0u);
  EXPECT_EQ(count_chars("e\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), 4u);
  // An invalid byte counts as one character so columns always advance.
  EXPECT_EQ(count_chars("a\xFF"
                        "b"),
            3u);
}

TEST(Utf8, DescribesTheFirstFailure) {
  EXPECT_FALSE(find_utf8_failure("plain \xC3\xA9"));
  auto bad = find_utf8_failure("ab\xFF");
  ASSERT_TRUE(bad);
  EXPECT_EQ(describe_utf8_failure(*bad), "invalid utf-8 sequence of 1 bytes from index 2");
  auto cut = find_utf8_failure("ab\xE2\x82");
  ASSERT_TRUE(cut);
  EXPECT_EQ(describe_utf8_failure(*cut), "incomplete utf-8 byte sequence from index 2");
}

} // namespace
} // namespace vexa::text
