/*
 * Checks the UTF-8 functions on byte sequences at the edges of well-formedness. The first table
 * runs lossy conversion, the validity check and the valid prefix length on the same input,
 * deriving the last two results from the expected text. Two more take single decoding steps
 * forwards and backwards, and the final test encodes characters of one to four bytes and decodes
 * them again.
 */
#include "lib/utf8/utf8.h"

#include <gtest/gtest.h>

namespace utf8 {
namespace {

// No input may contain a well-formed U+FFFD: the checks take one in the expected text as the mark
// of an ill-formed spot.
struct LossyCase {
  std::string_view input;
  std::string_view expected;
};

// The maximal-subpart examples of the Unicode Standard (chapter 3) and the
// boundaries of each lead byte's second-byte range.
TEST(Utf8, LossyReplacesEachMaximalSubpartOnce) {
  // E0 80 AF gives three replacements: 80 is below the A0 that E0 demands of its second byte, so
  // E0 fails alone, then 80 and AF each fail as bytes that cannot lead. E1 80 gives one, since it
  // was well-formed until the text ended.
  const LossyCase cases[] = {
      {"plain", "plain"},
      {"", ""},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"a\xFF"
       "b",
       "a\uFFFD"
       "b"},
      {"\xFF"
       "A",
       "\uFFFD"
       "A"},
      // A truncated three-byte sequence is one replacement, not two.
      {"\xE2\x82"
       "x",
       "\uFFFD"
       "x"},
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
      // Past the eight-byte ASCII stride on either side of a fault.
      {"0123456789abcdef\xFF"
       "0123456789",
       "0123456789abcdef\uFFFD"
       "0123456789"},
  };
  for (const LossyCase &c : cases) {
    const std::string shown = ::testing::PrintToString(c.input);
    EXPECT_EQ(to_lossy(c.input), c.expected) << shown;
    EXPECT_EQ(is_valid(c.input), c.input == c.expected) << shown;
    // Conversion copies the valid prefix unchanged, so the first U+FFFD in the expected text sits
    // at the offset where that prefix ends.
    EXPECT_EQ(valid_prefix_length(c.input), c.expected.find("\uFFFD") == std::string_view::npos
                                                ? c.input.size()
                                                : c.expected.find("\uFFFD"))
        << shown;
  }
}

TEST(Utf8, DecodesOneStep) {
  struct Case {
    std::string_view input;
    std::size_t pos;
    Decoded expected;
  };
  // The truncated flag separates running out of text from meeting a wrong byte: E2 82 at the end
  // sets it, E2 82 before "x" does not, though both steps are two bytes long.
  const Case cases[] = {
      {"a", 0, {U'a', 1, true, false}},
      {"x\xC3\xA9", 1, {U'\u00E9', 2, true, false}},
      {"\xE2\x82\xAC", 0, {U'\u20AC', 3, true, false}},
      {"\xF4\x8F\xBF\xBF", 0, {U'\U0010FFFF', 4, true, false}},
      {"\x80", 0, {replacement_character, 1, false, false}},
      {"\xE2\x82", 0, {replacement_character, 2, false, true}},
      {"\xE2\x82"
       "x",
       0,
       {replacement_character, 2, false, false}},
      {"\xF0", 0, {replacement_character, 1, false, true}},
      {"\xF5\x80", 0, {replacement_character, 1, false, false}},
  };
  for (const Case &c : cases) {
    const Decoded d = decode(c.input, c.pos);
    const std::string shown = ::testing::PrintToString(c.input);
    EXPECT_EQ(d.scalar, c.expected.scalar) << shown;
    EXPECT_EQ(d.length, c.expected.length) << shown;
    EXPECT_EQ(d.valid, c.expected.valid) << shown;
    EXPECT_EQ(d.truncated, c.expected.truncated) << shown;
  }
}

TEST(Utf8, DecodesBackwards) {
  struct Case {
    std::string_view input;
    std::size_t pos;
    char32_t scalar;
    std::size_t length;
  };
  // Here pos is where the character ends. At pos 3 of the four-byte character, the sequence found
  // by stepping back reaches to 4, past pos, so the step falls back to the last byte alone.
  const Case cases[] = {
      {"a", 1, U'a', 1},
      {"a\xC3\xA9", 3, U'\u00E9', 2},
      {"\xF0\x9F\x98\x80", 4, U'\U0001F600', 4},
      {"\xF0\x9F\x98\x80", 3, replacement_character, 1},
      {"\xE2\x82", 2, replacement_character, 2},
      // A stray continuation byte after a whole character is one step of its own.
      {"\xC3\xA9\x80", 3, replacement_character, 1},
      {"\x80\x80\x80\x80\x80", 5, replacement_character, 1},
      {"\xC0\xA0", 2, replacement_character, 1},
  };
  for (const Case &c : cases) {
    const Decoded d = decode_before(c.input, c.pos);
    const std::string shown = ::testing::PrintToString(c.input);
    EXPECT_EQ(d.scalar, c.scalar) << shown;
    EXPECT_EQ(d.length, c.length) << shown;
    // Holds because no row decodes a well-formed U+FFFD.
    EXPECT_EQ(d.valid, c.scalar != replacement_character) << shown;
  }
}

TEST(Utf8, EncodesEveryLength) {
  std::string out;
  for (char32_t c : {U'a', U'\u00E9', U'\u20AC', U'\u65E5', U'\U0001F600'})
    append(out, c);
  // U+20AC splits into 4, 6 and 6 bits, 0010 000010 101100, which behind the prefixes 1110, 10 and
  // 10 become E2 82 AC.
  EXPECT_EQ(out, "a\xC3\xA9\xE2\x82\xAC\xE6\x97\xA5\xF0\x9F\x98\x80");
  EXPECT_EQ(encode(U'\u20AC'), "\xE2\x82\xAC");
  std::size_t pos = 0;
  std::u32string decoded;
  while (pos < out.size()) {
    const Decoded step = decode(out, pos);
    ASSERT_TRUE(step.valid);
    decoded.push_back(step.scalar);
    pos += step.length;
  }
  EXPECT_EQ(decoded, U"a\u00E9\u20AC\u65E5\U0001F600");
}

} // namespace
} // namespace utf8
