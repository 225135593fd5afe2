// Word segmentation by the default word boundaries of UAX #29.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zarvo::markdown {

// The Word_Break values that the default rules tell apart, and `none` for
// the start or end of the text. The order groups what the rules ask about,
// so that each question is one range.
enum class WordBreak : std::uint8_t {
  none,
  other,
  w_seg_space,
  cr,
  lf,
  newline,
  extend,
  format,
  zwj,
  regional_indicator,
  double_quote,
  mid_num,
  mid_num_let,
  single_quote,
  mid_letter,
  katakana,
  extend_num_let,
  numeric,
  hebrew_letter,
  a_letter,
};

// The boundaries of one text by the default rules (WB1 to WB999): no
// dictionary and no tailoring, so ideographs and Thai letters (with their
// marks) stand one to a segment. Ill-formed UTF-8 reads as U+FFFD. Nothing
// is allocated, and only the rules that look one character ahead read a
// character twice.
class WordBoundaries {
public:
  explicit WordBoundaries(std::string_view text) : text_(text) {}

  // The end of the next segment, from the start of the text on; the size of
  // the text once every segment has been given.
  std::size_t next();

private:
  struct Character {
    char32_t scalar;
    std::uint8_t length;
    WordBreak type;
  };

  Character character_at(std::size_t pos) const;
  WordBreak unit_at(std::size_t pos) const;
  bool breaks_before(const Character &c) const;
  bool joins_in_context(const Character &c) const;
  void take(const Character &c, bool starts_segment);

  std::string_view text_;
  std::size_t pos_ = 0;
  // The character at `pos_`, already read when a boundary was found before it.
  std::optional<Character> pending_;
  // The last character itself, which WB3 to WB3d look at.
  WordBreak raw_ = WordBreak::none;
  // The last character that WB4 did not fold into the one before it, and the
  // one before that: what WB5 to WB16 look at.
  WordBreak last_ = WordBreak::none;
  WordBreak before_ = WordBreak::none;
  // Whether `last_` ends an odd run of regional indicators (WB15, WB16).
  bool odd_regional_ = false;
};

} // namespace zarvo::markdown
