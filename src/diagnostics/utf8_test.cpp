/*
 * Exercises the UTF-8 functions from both sides: a table of byte strings checks repair and
 * validation together, and a round trip checks that the decoder recovers what the encoder wrote.
 */
#include "src/diagnostics/utf8.h"

#include <gtest/gtest.h>

namespace zarvo::diagnostics {
namespace {

struct LossyCase {
  std::string_view input;
  std::string_view expected;
};

// The maximal-subpart examples of the Unicode Standard (chapter 3) and the
// boundaries of each lead byte's second-byte range.
TEST(Utf8, LossyReplacesEachMaximalSubpartOnce) {
  // Literals are split after some escapes because a hex escape would swallow a following hex digit
  // such as "b". In E0 80 AF the second byte is below A0, so E0 ends alone and the two stray
  // continuation bytes each get their own replacement: three in all.
  const LossyCase cases[] = {
      {"plain", "plain"},
      {"", ""},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"a\xFF"
       "b",
       "a\uFFFD"
       "b"},
      {"\xC0\xAF", "\uFFFD\uFFFD"},
      {"\xE0\x80\xAF", "\uFFFD\uFFFD\uFFFD"},
      {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},
      {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"\xE1\x80", "\uFFFD"},
      {"\xF1\x80\x80", "\uFFFD"},
      {"\xF1\x80\x80\xE1\x80\xC2", "\uFFFD\uFFFD\uFFFD"},
      {"\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64", "a\uFFFD\uFFFD\uFFFD"
                                                               "b\uFFFD"
                                                               "c\uFFFD\uFFFD"
                                                               "d"},
      {"\xE0\xA0\x80", "\xE0\xA0\x80"},
      {"\xED\x9F\xBF", "\xED\x9F\xBF"},
      {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
  };
  for (const LossyCase &c : cases) {
    EXPECT_EQ(to_lossy_utf8(c.input), c.expected) << testing::PrintToString(c.input);
    // Text is valid exactly when repair leaves it unchanged, so the table needs no separate
    // validity column.
    EXPECT_EQ(is_valid_utf8(c.input), c.input == c.expected) << testing::PrintToString(c.input);
  }
}

TEST(Utf8, EncodesEveryLength) {
  std::string out;
  // One character for each encoded length, from 1 to 4 bytes.
  for (char32_t c : {U'a', U'\u00e9', U'\u65e5', U'\U0001F600'}) {
    append_utf8(out, c);
  }
  EXPECT_EQ(out, "a\u00e9\u65e5\U0001F600");
  std::size_t pos = 0;
  std::u32string decoded;
  while (pos < out.size()) {
    const Utf8Step step = decode_utf8(out, pos);
    // Stops at the first bad step, before a replacement character could enter `decoded`.
    ASSERT_TRUE(step.valid);
    decoded.push_back(step.scalar);
    pos += step.length;
  }
  EXPECT_EQ(decoded, U"a\u00e9\u65e5\U0001F600");
}

} // namespace
} // namespace zarvo::diagnostics
