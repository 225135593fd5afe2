// The font commands' alphabets as Unicode mathematical alphanumeric symbols
// (U+1D400 to U+1D7FF), with the letters that Unicode encoded earlier in the
// Letterlike Symbols block standing in for the reserved holes.
#include "lib/texmath/detail/alphabets.h"

#include <array>
#include <utility>

#include "lib/ascii/ascii.h"

namespace texmath::detail {
namespace {

// The first letter (capital A) of each alphabet; 0 where the font has none.
char32_t latin_base(Font font) {
  switch (font) {
  case Font::italic:
    return 0x1D434;
  case Font::bold:
    return 0x1D400;
  case Font::bold_italic:
    return 0x1D468;
  case Font::script:
    return 0x1D49C;
  case Font::fraktur:
    return 0x1D504;
  case Font::double_struck:
    return 0x1D538;
  case Font::sans_serif:
    return 0x1D5A0;
  case Font::monospace:
    return 0x1D670;
  default:
    return 0;
  }
}

// Reserved code points of the alphabets and the letters that replace them.
constexpr auto kHoles = std::to_array<std::pair<char32_t, char32_t>>({
    {0x1D455, 0x210E}, // italic h
    {0x1D49D, 0x212C}, {0x1D4A0, 0x2130}, {0x1D4A1, 0x2131}, {0x1D4A3, 0x210B},
    {0x1D4A4, 0x2110}, {0x1D4A7, 0x2112}, {0x1D4A8, 0x2133}, {0x1D4AD, 0x211B},
    {0x1D4BA, 0x212F}, {0x1D4BC, 0x210A}, {0x1D4C4, 0x2134}, // script
    {0x1D506, 0x212D}, {0x1D50B, 0x210C}, {0x1D50C, 0x2111}, {0x1D515, 0x211C},
    {0x1D51D, 0x2128}, // fraktur
    {0x1D53A, 0x2102}, {0x1D53F, 0x210D}, {0x1D545, 0x2115}, {0x1D547, 0x2119},
    {0x1D548, 0x211A}, {0x1D549, 0x211D}, {0x1D551, 0x2124}, // double-struck
});

char32_t fill_hole(char32_t c) {
  for (const auto &[hole, letter] : kHoles)
    if (hole == c)
      return letter;
  return c;
}

// The first Greek capital of the bold, italic and bold italic alphabets.
char32_t greek_base(Font font) {
  switch (font) {
  case Font::bold:
    return 0x1D6A8;
  case Font::italic:
    return 0x1D6E2;
  case Font::bold_italic:
    return 0x1D71C;
  default:
    return 0;
  }
}

// The position of a Greek letter within a mathematical Greek alphabet.
int greek_index(char32_t c) {
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2)
    return static_cast<int>(c - 0x391);
  if (c >= 0x3B1 && c <= 0x3C9)
    return 26 + static_cast<int>(c - 0x3B1);
  switch (c) {
  case 0x3F4: // capital theta symbol
    return 17;
  case 0x3F5: // lunate epsilon
    return 52;
  case 0x3D1: // theta symbol
    return 53;
  case 0x3F0: // kappa symbol
    return 54;
  case 0x3D5: // phi symbol
    return 55;
  case 0x3F1: // rho symbol
    return 56;
  case 0x3D6: // pi symbol
    return 57;
  default:
    return -1;
  }
}

} // namespace

char32_t styled_letter(Font font, char32_t latin) {
  const char32_t base = latin_base(font);
  if (base == 0)
    return latin;
  if (ascii::is_upper(latin))
    return fill_hole(base + (latin - 'A'));
  if (ascii::is_lower(latin))
    return fill_hole(base + 26 + (latin - 'a'));
  return latin;
}

char32_t styled_digit(Font font, char32_t digit) {
  if (digit < '0' || digit > '9')
    return digit;
  switch (font) {
  case Font::bold:
  case Font::bold_italic:
    return 0x1D7CE + (digit - '0');
  case Font::double_struck:
    return 0x1D7D8 + (digit - '0');
  case Font::sans_serif:
    return 0x1D7E2 + (digit - '0');
  case Font::monospace:
    return 0x1D7F6 + (digit - '0');
  default:
    return digit;
  }
}

char32_t styled_greek(Font font, char32_t greek) {
  const char32_t base = greek_base(font);
  const int index = greek_index(greek);
  return base == 0 || index < 0 ? greek : base + static_cast<char32_t>(index);
}

} // namespace texmath::detail
