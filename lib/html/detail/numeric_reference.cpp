#include "lib/html/detail/numeric_reference.h"

namespace html::detail {
namespace {

// What 0x80..0x9F mean in windows-1252, which is what an author writing
// "&#150;" meant; zero where the control itself is kept.
constexpr std::uint16_t c1_replacements[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,      // 88-8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178, // 98-9F
};

constexpr std::uint32_t replacement = 0xFFFD;

} // namespace

std::uint32_t resolve_numeric_reference(std::uint32_t value) {
  if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return replacement;
  }
  if (value >= 0x80 && value <= 0x9F && c1_replacements[value - 0x80] != 0) {
    return c1_replacements[value - 0x80];
  }
  return value;
}

} // namespace html::detail
