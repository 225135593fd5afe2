/*
 * Checks white space tests against ICU's property for ASCII, and checks that trimming and the end
 * test work on whole UTF-8 characters instead of single bytes.
 */
#include "src/markdown/detail/unicode.h"

#include <gtest/gtest.h>

#include <unicode/uchar.h>

namespace zarvo::markdown::detail {
namespace {

TEST(WhiteSpace, AsciiAgreesWithIcu) {
  for (char32_t c = 0; c < 0x80; ++c) {
    EXPECT_EQ(is_white_space(c), u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE))
        << static_cast<int>(c);
  }
}

// White space beyond ASCII, and ill-formed bytes (which read as U+FFFD), at
// either end and after the last ASCII character.
TEST(WhiteSpace, TrimsCharactersNotBytes) {
  // The bytes e3 80 are the first two of the three that encode U+3000; cut short they are
  // ill-formed and must stay. In the last case the whole U+3000 goes and the cut one remains.
  const struct {
    std::string_view text;
    std::string_view trimmed;
  } cases[] = {
      {"", ""},
      {" \t\r\n\v\f", ""},
      {" a b ", "a b"},
      {"\u3000a\u00a0\n", "a"},
      {"a\u3000b\u3000 \u0085", "a\u3000b"},
      {"a é \t", "a é"},
      {"é\u3000", "é"},
      {"a\xe3\x80", "a\xe3\x80"},
      {"a \x80 ", "a \x80"},
      {"\xe3\x80\x80\xe3\x80", "\xe3\x80"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(trim_white_space(c.text), c.trimmed) << c.text;
  }
}

TEST(WhiteSpace, EndsWithACharacterNotAByte) {
  for (std::string_view text : {" ", "a\n", "a\u3000", "a\u0085"}) {
    EXPECT_TRUE(ends_with_white_space(text)) << text;
  }
  // A lone byte 85 is ill-formed, since U+0085 is encoded as c2 85, so it does not count as white
  // space.
  for (std::string_view text : {"", "a", "\u3000a", "a\xe3\x80", "a\x85"}) {
    EXPECT_FALSE(ends_with_white_space(text)) << text;
  }
}

} // namespace
} // namespace zarvo::markdown::detail
