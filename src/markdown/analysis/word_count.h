// Counting the words of plain text for reading times.
#pragma once

#include <cstdint>
#include <string_view>

namespace zarvo::markdown {

// The number of words of `text` by Unicode word segmentation (UAX #29):
// only segments that hold a letter or digit count, so "don't" and "3.14"
// are one word each and "e-mail" is two.
std::uint64_t count_words(std::string_view text);

// The same count by ICU's word break iterator over all of `text`. It is the
// reference: count_words counts ASCII stretches itself and hands the rest
// here, and must always agree with it.
std::uint64_t count_words_with_icu(std::string_view text);

// Minutes to read `words` at `words_per_minute` (positive), rounded up.
std::uint64_t reading_minutes(std::uint64_t words, std::uint64_t words_per_minute);

} // namespace zarvo::markdown
