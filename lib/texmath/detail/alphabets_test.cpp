/*
 * Runs tables of font, input and expected code point through the letter, digit and Greek mappings,
 * covering both styled results and characters that must come back unchanged.
 */
#include <gtest/gtest.h>

#include "lib/texmath/detail/alphabets.h"

namespace texmath::detail {
namespace {

struct Case {
  Font font;
  char32_t in;
  char32_t out;
};

TEST(Alphabets, MapLettersDigitsAndGreekIncludingTheReservedHoles) {
  // Double-struck R shows the path through a hole: 0x1D538 + 17 is the reserved 0x1D549, which is
  // replaced by 0x211D.
  constexpr Case kLetters[] = {
      {Font::double_struck, 'A', 0x1D538},
      {Font::double_struck, 'R', 0x211D},
      {Font::double_struck, 'z', 0x1D56B},
      {Font::script, 'B', 0x212C},
      {Font::script, 'a', 0x1D4B6},
      {Font::script, 'o', 0x2134},
      {Font::fraktur, 'Z', 0x2128},
      {Font::fraktur, 'g', 0x1D524},
      {Font::italic, 'h', 0x210E},
      {Font::italic, 'H', 0x1D43B},
      {Font::bold, 'x', 0x1D431},
      {Font::bold_italic, 'A', 0x1D468},
      {Font::sans_serif, 'A', 0x1D5A0},
      {Font::monospace, 'z', 0x1D6A3},
      {Font::normal, 'x', 'x'},
      {Font::upright, 'x', 'x'},
      {Font::bold, '+', '+'},
  };
  // The casts make a failure print numbers, as a scoped enum has no stream operator of its own.
  for (const Case &c : kLetters)
    EXPECT_EQ(styled_letter(c.font, c.in), c.out)
        << static_cast<int>(c.font) << " " << static_cast<std::uint32_t>(c.in);

  // Script has no digits of its own and 'a' is not a digit, so both inputs are returned as they
  // came.
  constexpr Case kDigits[] = {
      {Font::bold, '0', 0x1D7CE},       {Font::double_struck, '9', 0x1D7E1},
      {Font::sans_serif, '1', 0x1D7E3}, {Font::monospace, '0', 0x1D7F6},
      {Font::script, '1', '1'},         {Font::bold, 'a', 'a'},
  };
  for (const Case &c : kDigits)
    EXPECT_EQ(styled_digit(c.font, c.in), c.out)
        << static_cast<int>(c.font) << " " << static_cast<std::uint32_t>(c.in);

  // Small omega has index 26 + 24 = 50, so bold gives 0x1D6A8 + 50 = 0x1D6DA. 0x3A2 is the
  // unassigned gap among the capitals and stays as it is.
  constexpr Case kGreek[] = {
      {Font::bold, 0x391, 0x1D6A8},        {Font::bold, 0x3C9, 0x1D6DA},
      {Font::bold, 0x3F5, 0x1D6DC},        {Font::italic, 0x393, 0x1D6E4},
      {Font::bold_italic, 0x3B1, 0x1D736}, {Font::bold_italic, 0x3D6, 0x1D755},
      {Font::double_struck, 0x3B1, 0x3B1}, {Font::bold, 0x3A2, 0x3A2},
  };
  for (const Case &c : kGreek)
    EXPECT_EQ(styled_greek(c.font, c.in), c.out)
        << static_cast<int>(c.font) << " " << static_cast<std::uint32_t>(c.in);
}

} // namespace
} // namespace texmath::detail
