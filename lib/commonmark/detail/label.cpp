/*
 * Builds the key in two passes: whitespace is collapsed first, which also tells whether the label
 * is pure ASCII, and that decides how case is folded.
 */
#include "lib/commonmark/detail/label.h"

#include "lib/ascii/ascii.h"
#include "lib/commonmark/detail/chars.h"

#include <unicode/unistr.h>

namespace commonmark::detail {
namespace {

bool is_label_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string collapse_whitespace(std::string_view label, bool &all_ascii) {
  std::string out;
  out.reserve(label.size());
  bool pending_space = false;
  all_ascii = true;
  for (char c : label) {
    if (is_label_space(c)) {
      // A space is only noted here and written before the next other byte, so " Foo \t Bar " gives
      // "Foo Bar" with nothing at either end.
      pending_space = !out.empty();
      continue;
    }
    if (pending_space)
      out += ' ';
    pending_space = false;
    all_ascii = all_ascii && static_cast<unsigned char>(c) < 0x80;
    out += c;
  }
  return out;
}

} // namespace

std::string normalize_label(std::string_view label) {
  bool all_ascii = true;
  std::string collapsed = collapse_whitespace(label, all_ascii);
  // For ASCII, full case folding equals lowercasing, so the conversion to UTF-16 and back can be
  // skipped.
  if (all_ascii) {
    ascii::lower_in_place(collapsed);
    return collapsed;
  }
  std::string folded;
  icu::UnicodeString::fromUTF8(collapsed).foldCase().toUTF8String(folded);
  return folded;
}

} // namespace commonmark::detail
