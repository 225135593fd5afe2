#include "src/markdown/analysis/word_count.h"

#include "lib/utf8/utf8.h"
#include "src/markdown/analysis/word_boundaries.h"
#include "src/markdown/detail/unicode.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zarvo::markdown {
namespace {

bool holds_alphanumeric(std::string_view segment) {
  for (std::size_t pos = 0; pos < segment.size();) {
    const utf8::Decoded c = utf8::decode(segment, pos);
    if (detail::is_alphanumeric(c.scalar)) {
      return true;
    }
    pos += c.length;
  }
  return false;
}

#if defined(__SSE2__)
// One bit per byte of a 64-byte window, for each class the count reads.
struct WindowBits {
  std::uint64_t letters = 0;
  std::uint64_t digits = 0;
  std::uint64_t joins_letters = 0; // MidLetter and MidNumLetQ: ":", ".", "'"
  std::uint64_t joins_digits = 0;  // MidNum and MidNumLetQ: ",", ";", ".", "'"
  std::uint64_t underscores = 0;   // ExtendNumLet
};

std::uint64_t bits_of(__m128i hits) {
  return static_cast<std::uint16_t>(_mm_movemask_epi8(hits));
}

__m128i in_range(__m128i bytes, char low, char high) {
  return _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(static_cast<char>(low - 1))),
                       _mm_cmplt_epi8(bytes, _mm_set1_epi8(static_cast<char>(high + 1))));
}

__m128i load(const char *bytes) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes));
}

__m128i equal(__m128i bytes, char c) {
  return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c));
}

// The classes of 64 ASCII bytes.
WindowBits classify(const char *bytes) {
  WindowBits bits;
  for (int part = 0; part < 4; ++part) {
    const __m128i block = load(bytes + 16 * part);
    const __m128i lower = _mm_or_si128(block, _mm_set1_epi8(0x20));
    const __m128i dot_or_quote = _mm_or_si128(equal(block, '.'), equal(block, '\''));
    const __m128i comma_or_semicolon = _mm_or_si128(equal(block, ','), equal(block, ';'));
    const int shift = 16 * part;
    bits.letters |= bits_of(in_range(lower, 'a', 'z')) << shift;
    bits.digits |= bits_of(in_range(block, '0', '9')) << shift;
    bits.joins_letters |= bits_of(_mm_or_si128(dot_or_quote, equal(block, ':'))) << shift;
    bits.joins_digits |= bits_of(_mm_or_si128(dot_or_quote, comma_or_semicolon)) << shift;
    bits.underscores |= bits_of(equal(block, '_')) << shift;
  }
  return bits;
}

// Bit 0 of a window is the byte before the 62 bytes it counts and bit 63
// the byte after them, so that every counted byte sees both neighbours.
constexpr std::size_t window_step = 62;

// The words of ASCII text in which no "_" follows another. There every
// segment that counts is a run of letters and digits, or several joined by
// the characters between them: a middle character between two letters or
// two digits (WB6, WB7, WB11, WB12), or a lone "_" between any two (WB13a,
// WB13b). An "_" beside no letter or digit stands alone and counts nothing.
// So the words are the runs less the joins.
std::uint64_t count_ascii_words(std::string_view text) {
  std::int64_t count = 0;
  std::array<char, 64> padded{};
  for (std::size_t start = 0; start < text.size(); start += window_step) {
    const char *window = padded.data();
    if (start > 0 && start - 1 + padded.size() <= text.size()) {
      window = text.data() + (start - 1);
    } else {
      // Past either end the text reads as spaces, which join nothing.
      padded.fill(' ');
      const std::size_t from = start == 0 ? 0 : start - 1;
      const std::size_t to = std::min(text.size(), start + padded.size() - 1);
      std::memcpy(padded.data() + (from + 1 - start), text.data() + from, to - from);
    }
    const WindowBits bits = classify(window);
    const std::uint64_t word_bits = bits.letters | bits.digits;
    const std::uint64_t run_starts = word_bits & ~(word_bits << 1);
    const std::uint64_t joins = (bits.joins_letters & (bits.letters << 1) & (bits.letters >> 1)) |
                                (bits.joins_digits & (bits.digits << 1) & (bits.digits >> 1)) |
                                (bits.underscores & (word_bits << 1) & (word_bits >> 1));
    const std::size_t counted = std::min(window_step, text.size() - start);
    const std::uint64_t inner = ((std::uint64_t{1} << counted) - 1) << 1;
    count += std::popcount(run_starts & inner) - std::popcount(joins & inner);
  }
  return static_cast<std::uint64_t>(count);
}

// What the shortcut leaves to segmentation: every byte beyond ASCII, and
// runs of "_", which join their whole length.
std::size_t find_needing_segmentation(std::string_view text, std::size_t from) {
  std::size_t i = from;
  for (; i + sizeof(__m128i) < text.size(); i += sizeof(__m128i)) {
    const __m128i block = load(text.data() + i);
    const __m128i two_underscores =
        _mm_and_si128(equal(block, '_'), equal(load(text.data() + i + 1), '_'));
    // The high bit marks a byte beyond ASCII.
    const int hits = _mm_movemask_epi8(_mm_or_si128(block, two_underscores));
    if (hits != 0) {
      return i + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(hits)));
    }
  }
  for (; i < text.size(); ++i) {
    if (static_cast<unsigned char>(text[i]) >= 0x80 ||
        (text[i] == '_' && i + 1 < text.size() && text[i + 1] == '_')) {
      return i;
    }
  }
  return std::string_view::npos;
}

// A space after an ASCII character other than a space: every rule breaks
// before it, and none looks back past it, so the text on either side
// segments as it would alone.
bool is_split(std::string_view text, std::size_t i) {
  return i > 0 && text[i] == ' ' && static_cast<unsigned char>(text[i - 1]) < 0x80 &&
         text[i - 1] != ' ';
}

// The ASCII between the splits around each byte that needs segmentation goes
// to the shortcut, the rest from split to split to segmentation.
std::uint64_t count_words_with_shortcut(std::string_view text) {
  std::uint64_t count = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t found = find_needing_segmentation(text, pos);
    if (found == std::string_view::npos) {
      return count + count_ascii_words(text.substr(pos));
    }
    std::size_t start = found;
    while (start > pos && !is_split(text, start)) {
      --start;
    }
    std::size_t end = found + 1;
    while (end < text.size() && !is_split(text, end)) {
      ++end;
    }
    count += count_ascii_words(text.substr(pos, start - pos));
    count += count_words_segment_by_segment(text.substr(start, end - start));
    pos = end;
  }
  return count;
}
#endif

} // namespace

std::uint64_t count_words_segment_by_segment(std::string_view text) {
  WordBoundaries boundaries(text);
  std::uint64_t count = 0;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = boundaries.next();
    count += holds_alphanumeric(text.substr(start, end - start)) ? 1 : 0;
    start = end;
  }
  return count;
}

std::uint64_t count_words(std::string_view text) {
#if defined(__SSE2__)
  return count_words_with_shortcut(text);
#else
  return count_words_segment_by_segment(text);
#endif
}

std::uint64_t reading_minutes(std::uint64_t words, std::uint64_t words_per_minute) {
  return words / words_per_minute + (words % words_per_minute != 0 ? 1 : 0);
}

} // namespace zarvo::markdown
