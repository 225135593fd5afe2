/*
 * Resolves backslash escapes and character references into UTF-8 text. unescape() copies the plain
 * stretches between special bytes and hands each unescaped '&' to append_char_ref(), which deals
 * with named references itself and passes numeric ones on. A result of 0 means that nothing was
 * appended, so the '&' is kept as literal text.
 */
#include "lib/commonmark/detail/escape.h"

#include "lib/ascii/ascii.h"
#include "lib/ascii/find_any.h"
#include "lib/commonmark/detail/chars.h"
#include "lib/entities/entities.h"
#include "lib/utf8/utf8.h"

namespace commonmark::detail {
namespace {

// Digits of a numeric reference, or 0 when they are missing or too many.
std::size_t count_digits(std::string_view s, std::size_t pos, bool hex, std::size_t max) {
  std::size_t n = 0;
  while (pos + n < s.size() &&
         (hex ? ascii::is_hex_digit(s[pos + n]) : ascii::is_digit(s[pos + n])))
    ++n;
  // The limits of 6 hex or 7 decimal digits also keep the value from overflowing char32_t.
  return n > max ? 0 : n;
}

std::size_t append_numeric_ref(std::string &out, std::string_view s, std::size_t pos) {
  std::size_t p = pos + 2; // after "&#"
  bool hex = p < s.size() && (s[p] == 'x' || s[p] == 'X');
  if (hex)
    ++p;
  std::size_t n = count_digits(s, p, hex, hex ? 6 : 7);
  if (n == 0 || p + n >= s.size() || s[p + n] != ';')
    return 0;
  char32_t cp = 0;
  for (std::size_t i = p; i < p + n; ++i) {
    cp = cp * (hex ? 16 : 10) + static_cast<char32_t>(ascii::hex_value(s[i]));
  }
  // Zero, surrogates and values past the Unicode range become U+FFFD, and the reference still
  // counts as consumed.
  if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
    cp = 0xFFFD;
  utf8::append(out, cp);
  // The length covers "&#" through ';': "&#35;" at 0 has p = 2 and n = 2, which gives 5.
  return p + n + 1 - pos;
}

} // namespace

std::size_t append_char_ref(std::string &out, std::string_view s, std::size_t pos) {
  if (pos + 1 >= s.size())
    return 0;
  if (s[pos + 1] == '#')
    return append_numeric_ref(out, s, pos);
  std::size_t p = pos + 1;
  // Takes at most 32 name characters; with a longer name the ';' test below fails.
  while (p < s.size() && p - pos <= 32 && ascii::is_alphanumeric(s[p]))
    ++p;
  if (p == pos + 1 || p >= s.size() || s[p] != ';')
    return 0;
  auto replacement = entities::lookup(s.substr(pos + 1, p - pos - 1));
  if (!replacement)
    return 0;
  out.append(*replacement);
  return p + 1 - pos;
}

std::string unescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t from = 0;
  for (std::size_t i = ascii::find_any<'\\', '&', '\0'>(s, 0); i < s.size();
       i = ascii::find_any<'\\', '&', '\0'>(s, from)) {
    out.append(s.substr(from, i - from));
    from = i + 1;
    if (s[i] == '\\' && i + 1 < s.size() && is_ascii_punctuation(s[i + 1])) {
      // Skipping both bytes keeps an escaped '&' from starting a reference: "\&amp;" becomes
      // "&amp;".
      out += s[i + 1];
      from = i + 2;
    } else if (s[i] == '&') {
      std::size_t n = append_char_ref(out, s, i);
      if (n == 0)
        out += '&';
      else
        from = i + n;
    } else if (s[i] == '\0') {
      out += "\xEF\xBF\xBD";
    } else {
      // A backslash before anything but ASCII punctuation is literal, and the next byte is copied
      // with the following stretch.
      out += '\\';
    }
  }
  out.append(s.substr(from));
  return out;
}

} // namespace commonmark::detail
