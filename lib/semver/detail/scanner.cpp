#include "lib/semver/detail/scanner.h"

#include <cstdio>
#include <optional>

namespace semver::detail {

namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

bool is_identifier_char(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

std::string_view kind_name(IdentifierKind kind) {
  return kind == IdentifierKind::prerelease ? "pre-release" : "build metadata";
}

// Decodes the UTF-8 sequence at the start of `s` so that a message can name
// a non-ASCII character by its code point; returns nothing when malformed.
std::optional<char32_t> decode_utf8(std::string_view s) {
  const auto lead = static_cast<unsigned char>(s[0]);
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || s.size() < length) {
    return std::nullopt;
  }
  char32_t cp = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(s[i]);
    if ((byte & 0xC0) != 0x80) {
      return std::nullopt;
    }
    cp = (cp << 6) | (byte & 0x3F);
  }
  return cp;
}

std::string code_point_name(char32_t cp) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
  return buffer;
}

} // namespace

bool Scanner::accept(char c) {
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
  while (peek() == ' ' || peek() == '\t') {
    ++pos_;
  }
}

std::string Scanner::describe_next() const {
  if (at_end()) {
    return "end of input";
  }
  const char c = text_[pos_];
  if (c >= ' ' && c < 0x7F) {
    return std::string{'\'', c, '\''};
  }
  if (static_cast<unsigned char>(c) < 0x80) {
    return code_point_name(static_cast<unsigned char>(c));
  }
  if (const auto cp = decode_utf8(text_.substr(pos_))) {
    return code_point_name(*cp);
  }
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "byte 0x%02X", static_cast<unsigned char>(c));
  return buffer;
}

ParseError found(const Scanner &scanner, std::string_view prefix) {
  return ParseError{std::string(prefix) + ", found " + scanner.describe_next()};
}

std::expected<std::uint64_t, ParseError> read_number(Scanner &scanner, std::string_view what) {
  if (!is_digit(scanner.peek())) {
    return std::unexpected(found(scanner, "expected the " + std::string(what)));
  }
  const bool leading_zero = scanner.peek() == '0';
  std::uint64_t value = 0;
  bool too_large = false;
  std::size_t digits = 0;
  for (; is_digit(scanner.peek()); scanner.advance(), ++digits) {
    const auto digit = static_cast<std::uint64_t>(scanner.peek() - '0');
    too_large = too_large || value > (UINT64_MAX - digit) / 10;
    value = value * 10 + digit;
  }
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
      numeric = numeric && is_digit(scanner.peek());
      identifier += scanner.peek();
    }
    if (identifier.empty()) {
      return std::unexpected(
          found(scanner, "expected a " + std::string(kind_name(kind)) + " identifier"));
    }
    if (kind == IdentifierKind::prerelease && numeric && identifier.size() > 1 &&
        identifier[0] == '0') {
      return std::unexpected(
          ParseError{"invalid leading zero in pre-release identifier '" + identifier + "'"});
    }
    out += identifier;
    if (!scanner.accept('.')) {
      return out;
    }
    out += '.';
  }
}

} // namespace semver::detail
