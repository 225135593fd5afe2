/*
 * Reads the numbers and dotted identifiers of semantic versions one byte at a time. The reading
 * functions move the position of the Scanner they are given, and on success leave it at the first
 * byte they did not use, so that the caller can carry on from there. Failures come back as a
 * ParseError, and where something else was expected, the message also names what comes next.
 */
#include "lib/semver/detail/scanner.h"

#include "lib/ascii/ascii.h"
#include "lib/utf8/utf8.h"

#include <cstdio>

namespace semver::detail {

namespace {

bool is_identifier_char(char c) {
  return ascii::is_alphanumeric(c) || c == '-';
}

std::string_view kind_name(IdentifierKind kind) {
  return kind == IdentifierKind::prerelease ? "pre-release" : "build metadata";
}

std::string code_point_name(char32_t cp) {
  // Pads to at least four digits, so 0xE9 becomes U+00E9. The buffer has room for eight digits and
  // the ending NUL.
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
  return buffer;
}

} // namespace

bool Scanner::accept(char c) {
  // peek() returns '\0' at the end, so without at_end() a request for '\0' would match there and
  // move past the text.
  if (peek() != c || at_end()) {
    return false;
  }
  ++pos_;
  return true;
}

bool Scanner::accept(std::string_view s) {
  if (!text_.substr(pos_).starts_with(s)) {
    return false;
  }
  pos_ += s.size();
  return true;
}

void Scanner::skip_spaces() {
  // Needs no check for the end, because the '\0' that peek() returns there stops the loop.
  while (peek() == ' ' || peek() == '\t') {
    ++pos_;
  }
}

std::string Scanner::describe_next() const {
  if (at_end()) {
    return "end of input";
  }
  const char c = text_[pos_];
  // Bytes from 0x80 up fail this test whether char is signed or not: they are either negative or
  // above 0x7F.
  if (c >= ' ' && c < 0x7F) {
    return std::string{'\'', c, '\''};
  }
  if (static_cast<unsigned char>(c) < 0x80) {
    return code_point_name(static_cast<unsigned char>(c));
  }
  // A byte outside a well-formed sequence (an overlong form or an encoded
  // surrogate included) is named as a byte, not as the character it spells.
  if (const utf8::Decoded d = utf8::decode(text_, pos_); d.valid) {
    return code_point_name(d.scalar);
  }
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "byte 0x%02X", static_cast<unsigned char>(c));
  return buffer;
}

ParseError found(const Scanner &scanner, std::string_view prefix) {
  return ParseError{std::string(prefix) + ", found " + scanner.describe_next()};
}

std::expected<std::uint64_t, ParseError> read_number(Scanner &scanner, std::string_view what) {
  if (!ascii::is_digit(scanner.peek())) {
    return std::unexpected(found(scanner, "expected the " + std::string(what)));
  }
  const bool leading_zero = scanner.peek() == '0';
  std::uint64_t value = 0;
  bool too_large = false;
  std::size_t digits = 0;
  for (; ascii::is_digit(scanner.peek()); scanner.advance(), ++digits) {
    const auto digit = static_cast<std::uint64_t>(scanner.peek() - '0');
    // Tested before multiplying, since the product could wrap. After 1844674407370955161 a digit 5
    // still fits and gives 2^64 - 1, while a digit 6 does not. The flag stays set because value
    // means nothing once it has wrapped.
    too_large = too_large || value > (UINT64_MAX - digit) / 10;
    value = value * 10 + digit;
  }
  // All digits are consumed before any check, so a number that both starts with zero and is too
  // large is reported for its zero. A single "0" is fine.
  if (leading_zero && digits > 1) {
    return std::unexpected(ParseError{"invalid leading zero in the " + std::string(what)});
  }
  if (too_large) {
    return std::unexpected(ParseError{"the " + std::string(what) + " is too large"});
  }
  return value;
}

std::expected<std::string, ParseError> read_identifiers(Scanner &scanner, IdentifierKind kind) {
  std::string out;
  while (true) {
    std::string identifier;
    bool numeric = true;
    for (; is_identifier_char(scanner.peek()); scanner.advance()) {
      numeric = numeric && ascii::is_digit(scanner.peek());
      identifier += scanner.peek();
    }
    // Catches a missing first identifier, two dots in a row and a final dot alike, since each
    // accepted dot starts another round.
    if (identifier.empty()) {
      return std::unexpected(
          found(scanner, "expected a " + std::string(kind_name(kind)) + " identifier"));
    }
    // "0" and "01a" pass but "01" does not. Build metadata may have leading zeros, so "01" is
    // accepted there.
    if (kind == IdentifierKind::prerelease && numeric && identifier.size() > 1 &&
        identifier[0] == '0') {
      return std::unexpected(
          ParseError{"invalid leading zero in pre-release identifier '" + identifier + "'"});
    }
    out += identifier;
    if (!scanner.accept('.')) {
      return out;
    }
    // Dots are put back, so the result equals the text that was read, such as "rc.1".
    out += '.';
  }
}

} // namespace semver::detail
