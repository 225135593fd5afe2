#include "src/markdown/analysis/word_boundaries.h"

#include "lib/utf8/utf8.h"

#include <unicode/uchar.h>

#include <array>

namespace zarvo::markdown {
namespace {

// E_Base, E_Modifier, Glue_After_Zwj and E_Base_GAZ hold no character since
// Unicode 11 and read as Other.
WordBreak icu_word_break_of(char32_t c) {
  switch (u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_WORD_BREAK)) {
  case U_WB_CR:
    return WordBreak::cr;
  case U_WB_LF:
    return WordBreak::lf;
  case U_WB_NEWLINE:
    return WordBreak::newline;
  case U_WB_EXTEND:
    return WordBreak::extend;
  case U_WB_ZWJ:
    return WordBreak::zwj;
  case U_WB_REGIONAL_INDICATOR:
    return WordBreak::regional_indicator;
  case U_WB_FORMAT:
    return WordBreak::format;
  case U_WB_KATAKANA:
    return WordBreak::katakana;
  case U_WB_HEBREW_LETTER:
    return WordBreak::hebrew_letter;
  case U_WB_ALETTER:
    return WordBreak::a_letter;
  case U_WB_SINGLE_QUOTE:
    return WordBreak::single_quote;
  case U_WB_DOUBLE_QUOTE:
    return WordBreak::double_quote;
  case U_WB_MIDNUMLET:
    return WordBreak::mid_num_let;
  case U_WB_MIDLETTER:
    return WordBreak::mid_letter;
  case U_WB_MIDNUM:
    return WordBreak::mid_num;
  case U_WB_NUMERIC:
    return WordBreak::numeric;
  case U_WB_EXTENDNUMLET:
    return WordBreak::extend_num_let;
  case U_WB_WSEGSPACE:
    return WordBreak::w_seg_space;
  default:
    return WordBreak::other;
  }
}

// Most text is ASCII, and a table spares ICU's lookup for it.
const std::array<WordBreak, 0x80> ascii_word_breaks = [] {
  std::array<WordBreak, 0x80> table{};
  for (char32_t c = 0; c < table.size(); ++c) {
    table[c] = icu_word_break_of(c);
  }
  return table;
}();

WordBreak word_break_of(char32_t c) {
  return c < ascii_word_breaks.size() ? ascii_word_breaks[c] : icu_word_break_of(c);
}

bool in(WordBreak t, WordBreak first, WordBreak last) {
  return t >= first && t <= last;
}

// CR, LF and Newline.
bool is_newline(WordBreak t) {
  return in(t, WordBreak::cr, WordBreak::newline);
}

// WB4: Extend, Format and ZWJ belong to the character before them.
bool is_folded(WordBreak t) {
  return in(t, WordBreak::extend, WordBreak::zwj);
}

// What no rule after WB4 joins to anything: the bulk of spaces and
// punctuation, tested first.
bool stands_alone(WordBreak t) {
  return t <= WordBreak::w_seg_space;
}

// AHLetter.
bool is_letter(WordBreak t) {
  return in(t, WordBreak::hebrew_letter, WordBreak::a_letter);
}

// AHLetter or Numeric.
bool is_letter_or_digit(WordBreak t) {
  return in(t, WordBreak::numeric, WordBreak::a_letter);
}

// MidLetter or MidNumLetQ: joins two letters.
bool joins_letters(WordBreak t) {
  return in(t, WordBreak::mid_num_let, WordBreak::mid_letter);
}

// MidNum or MidNumLetQ: joins two digits.
bool joins_digits(WordBreak t) {
  return in(t, WordBreak::mid_num, WordBreak::single_quote);
}

// AHLetter, Numeric, Katakana and ExtendNumLet: what ExtendNumLet joins on
// either side (WB13a, WB13b).
bool is_word_part(WordBreak t) {
  return in(t, WordBreak::katakana, WordBreak::a_letter);
}

// WB5, WB7a, WB8 to WB10 and WB13 to WB13b: the rules that look at the two
// neighbours alone.
bool joins_pair(WordBreak left, WordBreak right) {
  using enum WordBreak;
  return (is_letter_or_digit(left) && is_letter_or_digit(right)) || // WB5, WB8, WB9, WB10
         (left == hebrew_letter && right == single_quote) ||        // WB7a
         (left == katakana && right == katakana) ||                 // WB13
         (is_word_part(left) && right == extend_num_let) ||         // WB13a
         (left == extend_num_let && is_word_part(right));           // WB13b
}

} // namespace

WordBoundaries::Character WordBoundaries::character_at(std::size_t pos) const {
  const auto byte = static_cast<unsigned char>(text_[pos]);
  if (byte < 0x80) {
    return {byte, 1, word_break_of(byte)};
  }
  const utf8::Decoded c = utf8::decode(text_, pos);
  return {c.scalar, static_cast<std::uint8_t>(c.length), word_break_of(c.scalar)};
}

// The rules that look one character ahead (WB6, WB7b, WB12) see past the
// characters WB4 folds away.
WordBreak WordBoundaries::unit_at(std::size_t pos) const {
  while (pos < text_.size()) {
    const Character c = character_at(pos);
    if (!is_folded(c.type)) {
      return c.type;
    }
    pos += c.length;
  }
  return WordBreak::none;
}

bool WordBoundaries::breaks_before(const Character &c) const {
  if (raw_ == WordBreak::cr && c.type == WordBreak::lf) {
    return false; // WB3
  }
  if (is_newline(raw_) || is_newline(c.type)) {
    return true; // WB3a, WB3b
  }
  if (raw_ == WordBreak::zwj &&
      u_hasBinaryProperty(static_cast<UChar32>(c.scalar), UCHAR_EXTENDED_PICTOGRAPHIC)) {
    return false; // WB3c
  }
  if (raw_ == WordBreak::w_seg_space && c.type == WordBreak::w_seg_space) {
    return false; // WB3d
  }
  if (is_folded(c.type)) {
    return false; // WB4
  }
  if (stands_alone(last_) || stands_alone(c.type)) {
    return true; // WB999
  }
  return !joins_pair(last_, c.type) && !joins_in_context(c);
}

// WB6, WB7, WB7b, WB7c, WB11, WB12, WB15 and WB16: the rules that look past
// the two neighbours, over the characters WB4 leaves.
bool WordBoundaries::joins_in_context(const Character &c) const {
  const WordBreak left = last_;
  const WordBreak right = c.type;
  const auto ahead = [&] { return unit_at(pos_ + c.length); };
  using enum WordBreak;
  return (is_letter(left) && joins_letters(right) && is_letter(ahead())) ||              // WB6
         (is_letter(before_) && joins_letters(left) && is_letter(right)) ||              // WB7
         (left == hebrew_letter && right == double_quote && ahead() == hebrew_letter) || // WB7b
         (before_ == hebrew_letter && left == double_quote && right == hebrew_letter) || // WB7c
         (before_ == numeric && joins_digits(left) && right == numeric) ||               // WB11
         (left == numeric && joins_digits(right) && ahead() == numeric) ||               // WB12
         (left == regional_indicator && right == regional_indicator && odd_regional_); // WB15, WB16
}

void WordBoundaries::take(const Character &c, bool starts_segment) {
  // After the start of the text or a line break nothing folds (WB4), so a
  // segment's first character always counts as one.
  if (starts_segment || !is_folded(c.type)) {
    const bool continues_pair = last_ == WordBreak::regional_indicator && odd_regional_;
    odd_regional_ = c.type == WordBreak::regional_indicator && !continues_pair;
    before_ = last_;
    last_ = c.type;
  }
  raw_ = c.type;
}

std::size_t WordBoundaries::next() {
  if (pos_ < text_.size()) {
    const Character first = pending_ ? *pending_ : character_at(pos_);
    take(first, true);
    pos_ += first.length;
  }
  pending_.reset();
  while (pos_ < text_.size()) {
    const Character c = character_at(pos_);
    if (breaks_before(c)) {
      pending_ = c;
      break;
    }
    take(c, false);
    pos_ += c.length;
  }
  return pos_;
}

} // namespace zarvo::markdown
