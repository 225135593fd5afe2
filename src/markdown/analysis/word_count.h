// Counting the words of plain text for reading times.
#pragma once

#include <cstdint>
#include <string_view>

namespace zarvo::markdown {

// The number of words of `text` by the default word boundaries of UAX #29:
// only segments that hold a letter or digit count, so "don't", "3.14" and
// "a:b" are one word each, "e-mail" is two and "你好" two.
std::uint64_t count_words(std::string_view text);

// The same count, segment by segment over all of `text`. It is the
// reference: count_words counts stretches of ASCII letters, digits and
// punctuation by a shortcut and hands the rest here, and must always agree.
std::uint64_t count_words_segment_by_segment(std::string_view text);

// Minutes to read `words` at `words_per_minute` (positive), rounded up.
std::uint64_t reading_minutes(std::uint64_t words, std::uint64_t words_per_minute);

} // namespace zarvo::markdown
