// Searching text for the first of a few bytes. The CommonMark parser skips
// plain text this way and the HTML and XML escapes look for what they must
// replace; where SSE2 is available sixteen bytes are compared at a time.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ascii {

/// The position of the first byte of `text` at or after `from` (at most its
/// size) that is one of `Bytes`, or the size of `text` when there is none.
template <char... Bytes> std::size_t find_any(std::string_view text, std::size_t from) {
#if defined(__SSE2__)
  for (; from + 16 <= text.size(); from += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text.data() + from));
    __m128i hits = _mm_setzero_si128();
    ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(block, _mm_set1_epi8(Bytes)))), ...);
    if (auto bits = static_cast<std::uint32_t>(_mm_movemask_epi8(hits)); bits != 0)
      return from + static_cast<std::size_t>(std::countr_zero(bits));
  }
#endif
  static constexpr std::array<bool, 256> wanted = [] {
    std::array<bool, 256> t{};
    ((t[static_cast<unsigned char>(Bytes)] = true), ...);
    return t;
  }();
  while (from < text.size() && !wanted[static_cast<unsigned char>(text[from])])
    ++from;
  return from;
}

} // namespace ascii
