// upper, lower, capitalize, title.
#include "lib/utf8/utf8.h"
#include "lib/utf8/white_space.h"
#include "vexa/src/filters/detail/case_mapping.h"
#include "vexa/src/filters/text_filters.h"

namespace vexa::filters {
namespace {

// A string input mapped by `map`, keeping its mark.
template <class Map> Result map_text(const Value &input, Map map) {
  // The call serves as a kind check; the text itself is read from the input below.
  auto value = expect_string(input);
  if (!value)
    return std::unexpected(std::move(value).error());
  return Value::from_string(map(input.as_string()), input.string_kind());
}

// ASCII controls and punctuation and every white space character end a word.
bool is_separator(char32_t c) {
  // Digits and letters fall outside these ranges, and so do controls other than tab to carriage
  // return.
  if (c < 0x80)
    return (c >= 0x09 && c <= 0x0D) || c == ' ' || (c >= 0x21 && c <= 0x2F) ||
           (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) || (c >= 0x7B && c <= 0x7E);
  return utf8::is_white_space(c);
}

std::string title_case(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Starts true so that the first letter of the text is raised too.
  bool word_start = true;
  for (std::size_t pos = 0; pos < text.size();) {
    const utf8::Decoded d = utf8::decode(text, pos);
    if (is_separator(d.scalar)) {
      out.append(text.substr(pos, d.length));
      // An apostrophe is copied but leaves the flag as it was, so "don't" becomes "Don't", not
      // "Don'T".
      if (d.scalar != U'\'')
        word_start = true;
    } else {
      if (word_start)
        filters::detail::append_upper(out, d.scalar);
      else
        filters::detail::append_lower(out, d.scalar);
      // Any non-separator clears the flag, digits included: in "3D print" the D counts as inside a
      // word, which gives "3d Print".
      word_start = false;
    }
    pos += d.length;
  }
  return out;
}

std::string capitalized(std::string_view text) {
  if (text.empty())
    return {};
  // Decoding needs at least one byte, so the empty text has to return first.
  const utf8::Decoded d = utf8::decode(text, 0);
  std::string out;
  filters::detail::append_upper(out, d.scalar);
  // Everything after the first character is lowered, so "hELLO wORLD" becomes "Hello world".
  out += filters::detail::to_lower(text.substr(d.length));
  return out;
}

} // namespace

Result upper(const Value &input, Kwargs, const VmState &) {
  return map_text(input, filters::detail::to_upper);
}

Result lower(const Value &input, Kwargs, const VmState &) {
  return map_text(input, filters::detail::to_lower);
}

Result capitalize(const Value &input, Kwargs, const VmState &) {
  return map_text(input, capitalized);
}

Result title(const Value &input, Kwargs, const VmState &) {
  return map_text(input, title_case);
}

} // namespace vexa::filters
