#include "lib/commonmark/detail/special_bytes.h"

#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace commonmark::detail {
namespace {

constexpr std::array<bool, 256> special_table(bool strikethrough, bool math) {
  std::array<bool, 256> special{};
  for (unsigned char c : std::string_view("\n\\`*_[]!<&\0", 11))
    special[c] = true;
  special['~'] = strikethrough;
  special['$'] = math;
  return special;
}

constexpr std::array<bool, 256> special_tables[] = {
    special_table(false, false), special_table(true, false), special_table(false, true),
    special_table(true, true)};

#if defined(__SSE2__)
// A bit for each of the sixteen bytes at `p` that is special under some
// options: '~' and '$' are included whether or not their extension is on.
std::uint32_t candidates(const char *p) {
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
  auto is = [&](char c) { return _mm_cmpeq_epi8(block, _mm_set1_epi8(c)); };
  __m128i hit = _mm_or_si128(_mm_or_si128(is('\n'), is('\0')), _mm_or_si128(is('\\'), is('`')));
  hit = _mm_or_si128(hit, _mm_or_si128(_mm_or_si128(is('*'), is('_')), is('~')));
  hit = _mm_or_si128(hit, _mm_or_si128(_mm_or_si128(is('['), is(']')), is('!')));
  hit = _mm_or_si128(hit, _mm_or_si128(_mm_or_si128(is('<'), is('&')), is('$')));
  return static_cast<std::uint32_t>(_mm_movemask_epi8(hit));
}
#endif

} // namespace

SpecialBytes::SpecialBytes(const Options &options)
    : table_(&special_tables[(options.strikethrough ? 1 : 0) + (options.math ? 2 : 0)]) {}

std::size_t SpecialBytes::find(std::string_view text, std::size_t from) const {
#if defined(__SSE2__)
  for (; from + 16 <= text.size(); from += 16) {
    for (std::uint32_t bits = candidates(text.data() + from); bits != 0; bits &= bits - 1) {
      std::size_t at = from + static_cast<std::size_t>(std::countr_zero(bits));
      if (contains(text[at]))
        return at;
    }
  }
#endif
  while (from < text.size() && !contains(text[from]))
    ++from;
  return from;
}

} // namespace commonmark::detail
