// JSON numbers: the grammar of RFC 8259, then the class. An integer without
// fraction or exponent is u64 when it is zero or more and fits, i64 when it
// is below zero and fits; every other number (-0 too) is a double.
#include <charconv>
#include <limits>

#include "lib/ascii/ascii.h"
#include "lib/json/detail/reader.h"

namespace json::detail {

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
      exponent = std::min(exponent * 10 + (peek() - '0'), 1000000L);
      ++pos_;
    }
    magnitude += negative_exponent ? -exponent : exponent;
  }
  const char *first = text_.data() + start;
  const char *last = text_.data() + pos_;
  if (integral && !negative) {
    std::uint64_t value;
    if (std::from_chars(first, last, value).ec == std::errc()) {
      out = Value(value);
      return true;
    }
  } else if (integral && !(last - first == 2 && first[1] == '0')) {
    std::int64_t value;
    if (std::from_chars(first, last, value).ec == std::errc()) {
      out = Value(value);
      return true;
    }
  }
  double value = 0;
  auto result = std::from_chars(first, last, value);
  if (result.ec == std::errc::result_out_of_range) {
    if (magnitude > 0)
      return fail_at("number out of range", start);
    value = negative ? -0.0 : 0.0;
  }
  out = Value(value);
  return true;
}

} // namespace json::detail
