#include "src/markdown/analysis/word_count.h"

#include "src/markdown/detail/unicode.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zarvo::markdown {
namespace {

// What word segmentation makes of an ASCII character, as bits. ICU's root
// rules read '@' as a letter (an e-mail address stays one segment) and take
// ':' out of MidLetter, so no ASCII character joins letters but not digits.
using Traits = std::uint8_t;
constexpr Traits word = 1;         // joins any word character next to it
constexpr Traits alphanumeric = 2; // makes its segment count
constexpr Traits letter = 4;
constexpr Traits digit = 8;
constexpr Traits joins_letters = 16; // between two letters: "don't", "U.S.A"
constexpr Traits joins_digits = 32;  // between two digits: "3.14", "1,000"

constexpr std::array<Traits, 256> ascii_traits = [] {
  std::array<Traits, 256> traits{};
  for (char c = 'a'; c <= 'z'; ++c) {
    traits[c] = traits[c - 'a' + 'A'] = word | alphanumeric | letter;
  }
  for (char c = '0'; c <= '9'; ++c) {
    traits[c] = word | alphanumeric | digit;
  }
  traits['@'] = word | letter;
  traits['_'] = word;
  traits[','] = traits[';'] = joins_digits;
  traits['.'] = traits['\''] = joins_letters | joins_digits;
  return traits;
}();

Traits traits_of(char c) {
  return ascii_traits[static_cast<unsigned char>(c)];
}

bool joins(Traits before, Traits middle, Traits after) {
  const Traits shared = before & after;
  return ((shared & letter) != 0 && (middle & joins_letters) != 0) ||
         ((shared & digit) != 0 && (middle & joins_digits) != 0);
}

bool is_word_character(char c) {
  return (traits_of(c) & word) != 0;
}

bool holds_alphanumeric(std::string_view run) {
  return std::ranges::any_of(run, [](char c) { return (traits_of(c) & alphanumeric) != 0; });
}

// The words of pure ASCII text. Every segment but a run of word characters
// (with the middle characters that join them) lacks a letter and a digit,
// so only such runs can count.
std::uint64_t count_ascii_words_one_by_one(std::string_view text) {
  std::uint64_t count = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (!is_word_character(text[i])) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    for (;;) {
      while (i < text.size() && is_word_character(text[i])) {
        ++i;
      }
      if (i + 1 >= text.size() ||
          !joins(traits_of(text[i - 1]), traits_of(text[i]), traits_of(text[i + 1]))) {
        break;
      }
      i += 2; // the middle character and the letter or digit it joins
    }
    count += holds_alphanumeric(text.substr(start, i - start)) ? 1 : 0;
  }
  return count;
}

#if defined(__SSE2__)
// One bit per byte of a 64-byte window, for each class the count reads.
struct WindowBits {
  std::uint64_t letters = 0;
  std::uint64_t digits = 0;
  std::uint64_t joins_letters = 0;
  std::uint64_t joins_digits = 0;
};

std::uint64_t bits_of(__m128i hits) {
  return static_cast<std::uint16_t>(_mm_movemask_epi8(hits));
}

__m128i in_range(__m128i bytes, char low, char high) {
  return _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(static_cast<char>(low - 1))),
                       _mm_cmplt_epi8(bytes, _mm_set1_epi8(static_cast<char>(high + 1))));
}

// The classes of 64 ASCII bytes.
WindowBits classify(const char *bytes) {
  WindowBits bits;
  for (int part = 0; part < 4; ++part) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + 16 * part));
    const __m128i lower = _mm_or_si128(block, _mm_set1_epi8(0x20));
    const __m128i dot_or_quote = _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('.')),
                                              _mm_cmpeq_epi8(block, _mm_set1_epi8('\'')));
    const __m128i comma_or_semicolon = _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(',')),
                                                    _mm_cmpeq_epi8(block, _mm_set1_epi8(';')));
    const int shift = 16 * part;
    bits.letters |= bits_of(in_range(lower, 'a', 'z')) << shift;
    bits.digits |= bits_of(in_range(block, '0', '9')) << shift;
    bits.joins_letters |= bits_of(dot_or_quote) << shift;
    bits.joins_digits |= bits_of(_mm_or_si128(dot_or_quote, comma_or_semicolon)) << shift;
  }
  return bits;
}

// Bit 0 of a window is the byte before the 62 bytes it counts and bit 63
// the byte after them, so that every counted byte sees both neighbours.
constexpr std::size_t window_step = 62;

// The words of ASCII text without "_" or "@": then every word character is
// a letter or a digit, so every run of them counts, and a joining character
// between two runs makes them one. The words are the runs less the joins.
std::uint64_t count_letter_and_digit_words(std::string_view text) {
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
                                (bits.joins_digits & (bits.digits << 1) & (bits.digits >> 1));
    const std::size_t counted = std::min(window_step, text.size() - start);
    const std::uint64_t inner = ((std::uint64_t{1} << counted) - 1) << 1;
    count += std::popcount(run_starts & inner) - std::popcount(joins & inner);
  }
  return static_cast<std::uint64_t>(count);
}
#endif

std::uint64_t count_ascii_words(std::string_view text) {
#if defined(__SSE2__)
  // Prose rarely holds either; where it does, the byte-wise count tells
  // runs that hold no letter or digit.
  if (text.find('_') == std::string_view::npos && text.find('@') == std::string_view::npos) {
    return count_letter_and_digit_words(text);
  }
#endif
  return count_ascii_words_one_by_one(text);
}

bool is_ascii(char c) {
  return static_cast<unsigned char>(c) < 0x80;
}

std::size_t find_non_ascii(std::string_view text, std::size_t from) {
  std::size_t i = from;
  // Eight bytes at a time up to the word that holds one.
  for (std::uint64_t chunk = 0; i + sizeof chunk <= text.size(); i += sizeof chunk) {
    std::memcpy(&chunk, text.data() + i, sizeof chunk);
    if ((chunk & 0x8080808080808080u) != 0) {
      break;
    }
  }
  for (; i < text.size(); ++i) {
    if (!is_ascii(text[i])) {
      return i;
    }
  }
  return std::string_view::npos;
}

// A space after an ASCII character other than a space: every rule breaks
// before it, and none looks back past it, so the text on either side
// segments as it would alone.
bool is_split(std::string_view text, std::size_t i) {
  return i > 0 && text[i] == ' ' && is_ascii(text[i - 1]) && text[i - 1] != ' ';
}

std::size_t split_after(std::string_view text, std::size_t p) {
  std::size_t end = p + 1;
  while (end < text.size() && !is_split(text, end)) {
    ++end;
  }
  return end;
}

// Starting ICU on a text costs about as much as its segmenting a few dozen
// bytes, so non-ASCII text nearer than this to the last goes into the same
// call.
constexpr std::size_t icu_start_cost = 32;

} // namespace

std::uint64_t count_words_with_icu(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  // Made once per thread: making a word iterator costs more than counting
  // the words of a typical page.
  thread_local const std::unique_ptr<icu::BreakIterator> words(
      icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status) || !words) {
    return 0;
  }
  UText *utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
  if (U_FAILURE(status)) {
    utext_close(utext);
    return 0;
  }
  words->setText(utext, status);
  std::uint64_t count = 0;
  std::int32_t start = words->first();
  for (std::int32_t end = words->next(); end != icu::BreakIterator::DONE;
       start = end, end = words->next()) {
    bool alphanumeric = false;
    const std::string_view segment =
        text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
    detail::for_each_character(segment, [&](char32_t c, std::size_t, std::size_t) {
      alphanumeric = alphanumeric || detail::is_alphanumeric(c);
    });
    count += alphanumeric ? 1 : 0;
  }
  utext_close(utext);
  return count;
}

std::uint64_t count_words(std::string_view text) {
  std::uint64_t count = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t wide = find_non_ascii(text, pos);
    if (wide == std::string_view::npos) {
      return count + count_ascii_words(text.substr(pos));
    }
    std::size_t start = wide;
    while (start > pos && !is_split(text, start)) {
      --start;
    }
    std::size_t end = split_after(text, wide);
    for (std::size_t next = find_non_ascii(text, end);
         next != std::string_view::npos && next - end < icu_start_cost;
         next = find_non_ascii(text, end)) {
      end = split_after(text, next);
    }
    count += count_ascii_words(text.substr(pos, start - pos));
    count += count_words_with_icu(text.substr(start, end - start));
    pos = end;
  }
  return count;
}

std::uint64_t reading_minutes(std::uint64_t words, std::uint64_t words_per_minute) {
  return words / words_per_minute + (words % words_per_minute != 0 ? 1 : 0);
}

} // namespace zarvo::markdown
