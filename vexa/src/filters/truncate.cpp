// truncate, wordcount, newlines_to_br.
#include "lib/utf8/utf8.h"
#include "lib/utf8/white_space.h"
#include "vexa/src/filters/text_filters.h"

namespace vexa::filters {

Result truncate(const Value &input, Kwargs kwargs, const VmState &) {
  auto text = expect_str(input);
  if (!text)
    return std::unexpected(std::move(text).error());
  auto length = required(get_usize_kwarg(kwargs, "length"), "length");
  if (!length)
    return std::unexpected(std::move(length).error());
  auto end = get_str_kwarg(kwargs, "end");
  if (!end)
    return std::unexpected(std::move(end).error());
  // Walk only as far as the character after the cut.
  std::size_t pos = 0;
  // `pos` counts bytes and `kept` characters: for `héllo` with length 2, `pos` goes 0, 1, 3.
  // Stopping at the end of the text keeps a huge `length` from costing more than the text does.
  for (std::uint64_t kept = 0; kept < *length && pos < text->size(); ++kept)
    pos += utf8::decode(*text, pos).length;
  if (pos == text->size())
    return Value::from_string(*text);
  // The ending comes on top of `length`, so the result can be longer than the limit. The default
  // is the UTF-8 form of `…`.
  return Value::from_string(std::string(text->substr(0, pos)) +
                            std::string(end->value_or("\xE2\x80\xA6")));
}

Result wordcount(const Value &input, Kwargs, const VmState &) {
  auto text = expect_str(input);
  if (!text)
    return std::unexpected(std::move(text).error());
  std::uint64_t words = 0;
  bool in_word = false;
  for (std::size_t pos = 0; pos < text->size();) {
    const utf8::Decoded d = utf8::decode(*text, pos);
    const bool space = utf8::is_white_space(d.scalar);
    // A word is counted at its first character, so trailing white space adds nothing and a last
    // word needs none after it.
    if (!space && !in_word)
      ++words;
    in_word = !space;
    pos += d.length;
  }
  return Value::from_u64(words);
}

Result newlines_to_br(const Value &input, Kwargs, const VmState &) {
  auto text = expect_str(input);
  if (!text)
    return std::unexpected(std::move(text).error());
  std::string out;
  out.reserve(text->size());
  for (std::size_t i = 0; i < text->size(); ++i) {
    // Going byte by byte is enough, since neither line-end byte can occur inside a longer UTF-8
    // sequence.
    const char c = (*text)[i];
    if (c != '\r' && c != '\n') {
      out += c;
      continue;
    }
    out += "<br>";
    // Skips the second half of a `\r\n` pair so that it yields one break.
    if (c == '\r' && i + 1 < text->size() && (*text)[i + 1] == '\n')
      ++i;
  }
  return Value::from_string(out);
}

} // namespace vexa::filters
