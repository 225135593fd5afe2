#include "vexa/src/text/utf8.h"

#include <gtest/gtest.h>

namespace vexa::text {
namespace {

TEST(Utf8, CountsCharactersNotBytes) {
  EXPECT_EQ(count_chars(""), 0u);
  EXPECT_EQ(count_chars("e\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), 4u);
  // An invalid byte counts as one character so columns always advance.
  EXPECT_EQ(count_chars("a\xFF"
                        "b"),
            3u);
}

TEST(Utf8, LossyReplacesEachBadSequenceOnce) {
  EXPECT_EQ(to_utf8_lossy("\xFF"
                          "A"),
            "\xEF\xBF\xBD"
            "A");
  // A truncated three-byte sequence is one replacement, not two.
  EXPECT_EQ(to_utf8_lossy("\xE2\x82"
                          "x"),
            "\xEF\xBF\xBD"
            "x");
  // Encoded surrogates and overlong forms are invalid.
  EXPECT_EQ(to_utf8_lossy("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(to_utf8_lossy("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");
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

TEST(Utf8, EncodesEveryLength) {
  std::string out;
  for (char32_t c : {U'a', U'\u00E9', U'\u20AC', U'\U0001F600'})
    append_utf8(out, c);
  EXPECT_EQ(out, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
}

} // namespace
} // namespace vexa::text
