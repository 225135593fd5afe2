#include "lib/utf8/white_space.h"

#include <gtest/gtest.h>

#include <unicode/uchar.h>

#include <cstdint>

namespace utf8 {
namespace {

// The set is Unicode's White_Space property, every code point of it.
TEST(WhiteSpace, IsTheWhiteSpaceProperty) {
  int count = 0;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    const bool white = is_white_space(c);
    ASSERT_EQ(white, u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE))
        << static_cast<std::uint32_t>(c);
    count += white ? 1 : 0;
  }
  EXPECT_EQ(count, 25);
  // U+200B ZERO WIDTH SPACE and U+FEFF are not white space.
  EXPECT_FALSE(is_white_space(0x200B));
  EXPECT_FALSE(is_white_space(0xFEFF));
}

// White space beyond ASCII at either end and after the last ASCII
// character; ill-formed bytes (which read as U+FFFD) stop the trim.
TEST(WhiteSpace, TrimsCharactersNotBytes) {
  const struct {
    std::string_view text;
    std::string_view start;
    std::string_view end;
  } cases[] = {
      {"", "", ""},
      {" \t\r\n\v\f", "", ""},
      {" a b ", "a b ", " a b"},
      {"\u3000a\u00a0\n", "a\u00a0\n", "\u3000a"},
      {"\t\n \xC2\xA0\xE3\x80\x80x y ", "x y ", "\t\n \xC2\xA0\xE3\x80\x80x y"},
      {"a\u3000b\u3000 \u0085", "a\u3000b\u3000 \u0085", "a\u3000b"},
      {" x y\r\n\u2028", "x y\r\n\u2028", " x y"},
      {"a \xC3\xA9 \t", "a \xC3\xA9 \t", "a \xC3\xA9"},
      {"\u200Bx\u200B", "\u200Bx\u200B", "\u200Bx\u200B"},
      {"a\xe3\x80", "a\xe3\x80", "a\xe3\x80"},
      {" \x80 ", "\x80 ", " \x80"},
      {"\xe3\x80 \xe3\x80\x80", "\xe3\x80 \xe3\x80\x80", "\xe3\x80"},
      {"\xC2\xC2\x85", "\xC2\xC2\x85", "\xC2"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(trim_start_white_space(c.text), c.start) << c.text;
    EXPECT_EQ(trim_end_white_space(c.text), c.end) << c.text;
    EXPECT_EQ(trim_white_space(c.text), trim_end_white_space(c.start)) << c.text;
  }
}

TEST(WhiteSpace, EndsWithACharacterNotAByte) {
  for (std::string_view text : {" ", "a\n", "a\u3000", "a\u0085", "\v\f\u0085"}) {
    EXPECT_TRUE(ends_with_white_space(text)) << text;
  }
  for (std::string_view text : {"", "a", "\u3000a", "a\xe3\x80", "a\x85"}) {
    EXPECT_FALSE(ends_with_white_space(text)) << text;
  }
}

} // namespace
} // namespace utf8
