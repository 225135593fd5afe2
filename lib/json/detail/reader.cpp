/*
 * Turns JSON text into a Value by recursive descent over one shared cursor, pos_. run() reads a
 * single value between optional white space; read_value() picks a reader from the next byte, and
 * arrays and objects call back into it for their contents. Each reader starts with the cursor on
 * its first byte and, on success, leaves it just past its last. A false return travels straight up
 * through the callers, while fail() and fail_at() keep the message and position that error() later
 * converts to a line and column.
 */
#include "lib/json/detail/reader.h"

#include "lib/ascii/ascii.h"
#include "lib/utf8/utf8.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace json::detail {
namespace {

// Arrays and objects nest at most this deep.
constexpr unsigned max_depth = 127;

// The four characters JSON allows between tokens. std::isspace would also let vertical tab and
// form feed through.
bool is_white_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

bool Reader::run(Value &out) {
  skip_white_space();
  if (!read_value(out))
    return false;
  skip_white_space();
  // One value is the whole text, so in `1 2` the cursor stops at the 2 and the read is refused.
  if (pos_ != text_.size())
    return fail("trailing characters");
  return true;
}

ParseError Reader::error() const {
  ParseError error;
  error.message = message_ ? message_ : "";
  const std::size_t at = std::min(fault_, text_.size());
  std::size_t line_start = 0;
  error.line = 1;
  for (std::size_t i = 0; i < at; ++i) {
    if (text_[i] == '\n') {
      ++error.line;
      line_start = i + 1;
    }
  }
  // A fault at a byte counts that byte; one at the end counts the bytes of
  // the last line.
  error.column = at - line_start + (at < text_.size() ? 1 : 0);
  // Recomputed from the column, so a fault at the end names the last byte of its line: `[1` faults
  // at 2 but reports column 2, offset 1. With column 0 it stays at the line start, which is then
  // the text's length.
  error.offset = line_start + (error.column > 0 ? error.column - 1 : 0);
  return error;
}

void Reader::skip_white_space() {
  while (pos_ < text_.size() && is_white_space(text_[pos_]))
    ++pos_;
}

bool Reader::fail(const char *message) {
  return fail_at(message, pos_);
}

bool Reader::fail_at(const char *message, std::size_t position) {
  // The first fault wins; a later call cannot replace its message or position. Returning false
  // lets callers write `return fail(...)`.
  if (message_ == nullptr) {
    message_ = message;
    fault_ = position;
  }
  return false;
}

bool Reader::read_value(Value &out) {
  switch (peek()) {
  case -1:
    return fail("unexpected end of input, expected a value");
  case '{':
    return read_object(out);
  case '[':
    return read_array(out);
  case '"': {
    std::string text;
    if (!read_string(text))
      return false;
    out = Value(std::move(text));
    return true;
  }
  case 't':
    return read_literal("true", Value(true), out);
  case 'f':
    return read_literal("false", Value(false), out);
  case 'n':
    return read_literal("null", Value(), out);
  default:
    if (peek() == '-' || ascii::is_digit(peek()))
      return read_number(out);
    return fail("expected a value");
  }
}

bool Reader::read_literal(std::string_view word, Value value, Value &out) {
  // Stops at the first byte that differs, so `nul1` faults at the 1. What follows the word is left
  // to the caller: in `truex` the x is refused as a trailing character.
  for (char c : word) {
    if (pos_ == text_.size())
      return fail("unexpected end of input, expected a value");
    if (text_[pos_] != c)
      return fail("expected a value");
    ++pos_;
  }
  out = std::move(value);
  return true;
}

bool Reader::read_array(Value &out) {
  // Counts open arrays and objects together, bounding the recursion. The check comes before the
  // cursor moves, so the fault lands on the bracket that goes too deep. Only the success path
  // lowers the count, as a fault ends the whole read.
  if (++depth_ > max_depth)
    return fail("arrays and objects nest deeper than 127 levels");
  ++pos_;
  Value::Array elements;
  skip_white_space();
  if (peek() != ']') {
    for (;;) {
      // The element is read in place. The reference stays good during the nested read because
      // inner arrays fill their own vectors.
      elements.emplace_back();
      if (!read_value(elements.back()))
        return false;
      skip_white_space();
      if (peek() == ']')
        break;
      if (peek() != ',')
        return fail(peek() < 0 ? "unexpected end of input in an array" : "expected `,` or `]`");
      ++pos_;
      skip_white_space();
      // Checked here because read_value() would refuse the bracket too, but only with "expected a
      // value".
      if (peek() == ']')
        return fail("trailing comma");
    }
  }
  ++pos_;
  --depth_;
  out = Value(std::move(elements));
  return true;
}

bool Reader::read_object(Value &out) {
  if (++depth_ > max_depth)
    return fail("arrays and objects nest deeper than 127 levels");
  ++pos_;
  Value::Object members;
  skip_white_space();
  if (peek() != '}') {
    for (;;) {
      if (peek() != '"')
        return fail(peek() < 0 ? "unexpected end of input in an object" : "expected a string key");
      // Repeated keys are all collected here; the Value constructor sorts the members and keeps
      // the last of each key.
      members.emplace_back();
      if (!read_string(members.back().key))
        return false;
      skip_white_space();
      if (peek() != ':')
        return fail(peek() < 0 ? "unexpected end of input in an object" : "expected `:`");
      ++pos_;
      skip_white_space();
      if (!read_value(members.back().value))
        return false;
      skip_white_space();
      if (peek() == '}')
        break;
      if (peek() != ',')
        return fail(peek() < 0 ? "unexpected end of input in an object" : "expected `,` or `}`");
      ++pos_;
      skip_white_space();
      if (peek() == '}')
        return fail("trailing comma");
    }
  }
  ++pos_;
  --depth_;
  out = Value(std::move(members));
  return true;
}

bool Reader::read_string(std::string &out) {
  ++pos_;
  for (;;) {
    // Copy the run of bytes that need no attention in one go.
    std::size_t run = pos_;
    // Stops at a quote, a backslash, a control character or a non-ASCII byte, the four cases
    // handled below.
    while (run < text_.size()) {
      auto c = static_cast<unsigned char>(text_[run]);
      if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80)
        break;
      ++run;
    }
    out.append(text_.data() + pos_, run - pos_);
    pos_ = run;
    int c = peek();
    if (c < 0)
      return fail("unexpected end of input in a string");
    if (c == '"') {
      ++pos_;
      return true;
    }
    if (c == '\\') {
      if (!read_escape(out))
        return false;
    } else if (c < 0x20) {
      return fail("control character in a string");
    } else {
      // Only bytes of 0x80 and up get here. The sequence is checked and then copied unchanged; a
      // bad one is reported at its first byte, since the cursor has not moved.
      const utf8::Decoded d = utf8::decode(text_, pos_);
      if (!d.valid)
        return fail("invalid UTF-8 in a string");
      out.append(text_.data() + pos_, d.length);
      pos_ += d.length;
    }
  }
}

bool Reader::read_escape(std::string &out) {
  ++pos_;
  int c = peek();
  if (c < 0)
    return fail("unexpected end of input in a string");
  // Steps past the escape letter before the switch, which is why the invalid escape fault below
  // points at pos_ - 1.
  ++pos_;
  switch (c) {
  case '"':
    out += '"';
    return true;
  case '\\':
    out += '\\';
    return true;
  case '/':
    out += '/';
    return true;
  case 'b':
    out += '\b';
    return true;
  case 'f':
    out += '\f';
    return true;
  case 'n':
    out += '\n';
    return true;
  case 'r':
    out += '\r';
    return true;
  case 't':
    out += '\t';
    return true;
  case 'u':
    break;
  default:
    return fail_at("invalid escape", pos_ - 1);
  }
  std::uint32_t cp;
  if (!read_hex4(cp))
    return false;
  // A low surrogate cannot come first. After four digits pos_ - 1 is the last of them, and that is
  // the byte reported.
  if (cp >= 0xDC00 && cp <= 0xDFFF)
    return fail_at("lone surrogate in a \\u escape", pos_ - 1);
  if (cp >= 0xD800 && cp <= 0xDBFF) {
    // A high surrogate must be followed by an escaped low surrogate.
    if (peek() != '\\' || pos_ + 1 >= text_.size() || text_[pos_ + 1] != 'u')
      return fail_at("lone surrogate in a \\u escape", pos_ - 1);
    // Skips the backslash and the u, since read_hex4() expects the cursor on the first digit.
    pos_ += 2;
    std::uint32_t low;
    if (!read_hex4(low))
      return false;
    if (low < 0xDC00 || low > 0xDFFF)
      return fail_at("lone surrogate in a \\u escape", pos_ - 1);
    // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
  }
  utf8::append(out, cp);
  return true;
}

bool Reader::read_hex4(std::uint32_t &out) {
  out = 0;
  // Exactly four digits, most significant first: 00e9 builds 0, 0, 14, then 14 * 16 + 9 = 233. The
  // cursor stays on a bad digit so that the fault points at it.
  for (int i = 0; i < 4; ++i) {
    int c = peek();
    if (c < 0)
      return fail("unexpected end of input in a string");
    int digit = ascii::hex_value(c);
    if (digit < 0)
      return fail("invalid \\u escape");
    out = out * 16 + static_cast<std::uint32_t>(digit);
    ++pos_;
  }
  return true;
}

// JSON numbers: the grammar of RFC 8259, then the class. An integer without
// fraction or exponent is u64 when it is zero or more and fits, i64 when it
// is below zero and fits; every other number (-0 too) is a double.
bool Reader::read_number(Value &out) {
  const std::size_t start = pos_;
  const bool negative = peek() == '-';
  if (negative)
    ++pos_;
  if (!ascii::is_digit(peek()))
    return fail(peek() < 0 ? "unexpected end of input in a number" : "invalid number");
  // Where the first significant digit stands, as a power of ten plus one, to
  // tell an overflow from an underflow.
  long magnitude = 0;
  if (peek() == '0') {
    ++pos_;
    if (ascii::is_digit(peek()))
      return fail("invalid number: leading zero");
  } else {
    // Each integer digit raises the magnitude, so 250 gives 3.
    while (ascii::is_digit(peek())) {
      ++pos_;
      ++magnitude;
    }
  }
  bool integral = true;
  if (peek() == '.') {
    integral = false;
    ++pos_;
    if (!ascii::is_digit(peek()))
      return fail(peek() < 0 ? "unexpected end of input in a number" : "invalid number");
    bool significant = magnitude > 0;
    // Zeros ahead of the first nonzero digit lower the magnitude: 0.001 ends at -2, one more than
    // its power of ten, -3. Once a significant digit has been seen, further digits change nothing.
    while (ascii::is_digit(peek())) {
      if (!significant && peek() == '0')
        --magnitude;
      significant = significant || peek() != '0';
      ++pos_;
    }
  }
  if (peek() == 'e' || peek() == 'E') {
    integral = false;
    ++pos_;
    bool negative_exponent = peek() == '-';
    if (peek() == '+' || peek() == '-')
      ++pos_;
    if (!ascii::is_digit(peek()))
      return fail(peek() < 0 ? "unexpected end of input in a number" : "invalid number");
    long exponent = 0;
    while (ascii::is_digit(peek())) {
      // Capped at a million so that a long run of exponent digits cannot overflow the long.
      exponent = std::min(exponent * 10 + (peek() - '0'), 1000000L);
      ++pos_;
    }
    magnitude += negative_exponent ? -exponent : exponent;
  }
  const char *first = text_.data() + start;
  const char *last = text_.data() + pos_;
  if (integral && !negative) {
    std::uint64_t value;
    // Too large an integer, such as 18446744073709551616, fails here and falls through to the
    // double conversion.
    if (std::from_chars(first, last, value).ec == std::errc()) {
      out = Value(value);
      return true;
    }
  } else if (integral && !(last - first == 2 && first[1] == '0')) {
    // `-0` is kept out of this branch because an integer would lose its sign. Integers below the
    // signed range fall through to double as well.
    std::int64_t value;
    if (std::from_chars(first, last, value).ec == std::errc()) {
      out = Value(value);
      return true;
    }
  }
  double value = 0;
  auto result = std::from_chars(first, last, value);
  if (result.ec == std::errc::result_out_of_range) {
    // from_chars reports overflow and underflow alike and leaves the value unset, so the magnitude
    // decides: 1e400 has 401 and is refused, 1e-400 has -399 and becomes a zero that keeps its
    // sign.
    if (magnitude > 0)
      return fail_at("number out of range", start);
    value = negative ? -0.0 : 0.0;
  }
  out = Value(value);
  return true;
}

} // namespace json::detail
