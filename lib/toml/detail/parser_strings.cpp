// The four string forms. A string without escapes is a view into the text;
// one with escapes (or a line-ending backslash) is decoded into the arena.
#include <array>
#include <cstring>

#include "lib/ascii/ascii.h"
#include "lib/toml/detail/parser.h"
#include "lib/toml/detail/text.h"
#include "lib/utf8/utf8.h"

namespace toml::detail {
namespace {

// The number of `quote` bytes in a row at p, at most `limit`.
std::uint32_t count_quotes(const char *p, const char *end, char quote, std::uint32_t limit) {
  std::uint32_t n = 0;
  while (p + n < end && p[n] == quote && n < limit)
    ++n;
  return n;
}

// Skips the line break right after an opening triple quote.
const char *skip_first_line_break(const char *p, const char *end) {
  if (p < end && *p == '\n')
    return p + 1;
  if (end - p >= 2 && p[0] == '\r' && p[1] == '\n')
    return p + 2;
  return p;
}

// After a backslash in a multi-line basic string: when only white space
// stands before the line break, skips the break and all white space and
// line breaks after it.
bool skip_line_ending_backslash(const char *&p, const char *end) {
  auto is_break = [end](const char *q) {
    return *q == '\n' || (*q == '\r' && q + 1 < end && q[1] == '\n');
  };
  const char *q = p;
  while (q < end && (*q == ' ' || *q == '\t'))
    ++q;
  if (q == end || !is_break(q))
    return false;
  while (q < end && (*q == ' ' || *q == '\t' || is_break(q)))
    q += *q == '\r' ? 2 : 1;
  p = q;
  return true;
}

} // namespace

bool Parser::check_utf8(const char *p) {
  auto at = static_cast<std::uint32_t>(p - text_.data());
  const utf8::Decoded d = utf8::decode(text_.substr(0, end_), at);
  if (!d.valid)
    return fail_at("invalid UTF-8", at);
  pos_ = at + static_cast<std::uint32_t>(d.length);
  return true;
}

std::string_view Parser::keep_buffer() {
  if (buffer_.empty())
    return {};
  char *copy = storage_.arena.allocate(buffer_.size());
  std::memcpy(copy, buffer_.data(), buffer_.size());
  return std::string_view(copy, buffer_.size());
}

// After a backslash at p[-1]: appends the escaped character to `buffer_`.
bool Parser::parse_escape(const char *&p) {
  const char *end = text_.data() + end_;
  const auto at = static_cast<std::uint32_t>(p - 1 - text_.data());
  if (p == end)
    return fail_at("invalid escape sequence", at);
  char c = *p++;
  int digits = 0;
  switch (c) {
  case 'b':
    buffer_ += '\b';
    return true;
  case 't':
    buffer_ += '\t';
    return true;
  case 'n':
    buffer_ += '\n';
    return true;
  case 'f':
    buffer_ += '\f';
    return true;
  case 'r':
    buffer_ += '\r';
    return true;
  case 'e':
    buffer_ += '\x1B';
    return true;
  case '"':
    buffer_ += '"';
    return true;
  case '\\':
    buffer_ += '\\';
    return true;
  case 'x':
    digits = 2;
    break;
  case 'u':
    digits = 4;
    break;
  case 'U':
    digits = 8;
    break;
  default:
    return fail_at("invalid escape sequence", at, 2);
  }
  char32_t cp = 0;
  for (int i = 0; i < digits; ++i, ++p) {
    if (p == end || !ascii::is_hex_digit(*p))
      return fail_at("invalid escape sequence", at,
                     static_cast<std::uint32_t>(p - text_.data()) - at);
    cp = cp * 16 + static_cast<unsigned>(ascii::hex_value(*p));
  }
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
    return fail_at("escape is not a Unicode scalar value", at,
                   static_cast<std::uint32_t>(digits + 2));
  utf8::append(buffer_, cp);
  return true;
}

// Bytes that stand for themselves in every string form: printable ASCII
// other than the quotes and the backslash, and the tab.
constexpr bool is_plain(unsigned char c) {
  return (c >= 0x20 && c < 0x7F && c != '"' && c != '\'' && c != '\\') || c == '\t';
}

bool Parser::parse_string(char quote, bool multi_line) {
  static constexpr auto plain = [] {
    std::array<bool, 256> table{};
    for (unsigned c = 0; c < 256; ++c)
      table[c] = is_plain(static_cast<unsigned char>(c));
    return table;
  }();
  const bool escapes = quote == '"';
  const std::uint32_t start = pos_;
  const char *const begin = text_.data();
  const char *const end = begin + end_;
  const char *p = begin + pos_ + (multi_line ? 3 : 1);
  if (multi_line)
    p = skip_first_line_break(p, end);
  const char *content = p;
  bool decoded = false; // while false, the string is the bytes from `content` on
  for (;;) {
    const char *run = p;
    while (p < end && plain[static_cast<unsigned char>(*p)])
      ++p;
    if (decoded)
      buffer_.append(run, p);
    if (p == end)
      return fail(multi_line ? "unterminated multi-line string" : "unterminated string",
                  Span{start, end_});
    auto c = static_cast<unsigned char>(*p);
    if (c == static_cast<unsigned char>(quote)) {
      std::uint32_t quotes = multi_line ? count_quotes(p, end, quote, 5) : 1;
      if (quotes >= (multi_line ? 3u : 1u)) {
        std::uint32_t kept = multi_line ? quotes - 3 : 0;
        if (decoded)
          buffer_.append(kept, quote);
        string_ = decoded ? keep_buffer() : std::string_view(content, p + kept - content);
        pos_ = static_cast<std::uint32_t>(p - begin) + quotes;
        return true;
      }
      if (decoded)
        buffer_.append(quotes, quote);
      p += quotes;
    } else if (c == '\\' && escapes) {
      if (!decoded) {
        buffer_.assign(content, p);
        decoded = true;
      }
      ++p;
      if (!(multi_line && skip_line_ending_backslash(p, end)) && !parse_escape(p))
        return false;
    } else if (c == '"' || c == '\'' || c == '\\') {
      if (decoded)
        buffer_ += static_cast<char>(c);
      ++p;
    } else if (c >= 0x80) {
      if (!check_utf8(p))
        return false;
      const char *next = begin + pos_;
      if (decoded)
        buffer_.append(p, next);
      p = next;
    } else if (c == '\n' || (c == '\r' && p + 1 < end && p[1] == '\n')) {
      if (!multi_line)
        return fail("unterminated string", Span{start, static_cast<std::uint32_t>(p - begin)});
      std::uint32_t length = c == '\n' ? 1 : 2;
      if (decoded)
        buffer_.append(p, length);
      p += length;
    } else {
      return fail_at("control characters are not allowed in strings",
                     static_cast<std::uint32_t>(p - begin));
    }
  }
}

} // namespace toml::detail
