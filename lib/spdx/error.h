// Why an SPDX licence expression does not parse, and where.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace spdx {

/// A byte range of an expression text.
struct Span {
  std::size_t offset = 0;
  std::size_t length = 0;

  friend bool operator==(const Span &, const Span &) = default;
};

/// The kinds of failure, each with a fixed reason text (see message()).
enum class Reason : std::uint8_t {
  UnknownLicense,      // "unknown license id": an exception where a licence belongs
  UnknownException,    // "unknown exception id": a licence after WITH
  InvalidCharacters,   // "invalid character(s)": bytes that no term may contain
  UnclosedParens,      // "unclosed parens"
  UnopenedParens,      // "unopened parens"
  Empty,               // "empty expression": nothing but whitespace
  Unexpected,          // a term out of place; names what could stand there
  PlusAfterWhitespace, // "`+` must not follow whitespace"
  UnknownTerm,         // "unknown term": a word that is no operator, licence or exception
  GnuPlus,             // "a GNU license was followed by a `+`"
  DeprecatedLicense,   // "a deprecated license identifier was used"
};

/// A token that could have stood where an unexpected term was found.
enum class ExpectedToken : std::uint8_t {
  License,    // `<license>`
  OpenParen,  // `(`
  Addition,   // `<addition>`: an exception after WITH
  And,        // `AND`
  Or,         // `OR`
  With,       // `WITH`
  CloseParen, // `)`
  Plus,       // `+`
};

/// A small set of ExpectedToken, listed in the enumeration's order.
class ExpectedTokens {
public:
  constexpr ExpectedTokens() = default;
  constexpr ExpectedTokens(std::initializer_list<ExpectedToken> tokens) {
    for (ExpectedToken t : tokens) {
      bits_ |= bit(t);
    }
  }
  constexpr ExpectedTokens &add(ExpectedToken t) {
    bits_ |= bit(t);
    return *this;
  }
  constexpr bool contains(ExpectedToken t) const { return (bits_ & bit(t)) != 0; }
  constexpr bool empty() const { return bits_ == 0; }

  friend bool operator==(const ExpectedTokens &, const ExpectedTokens &) = default;

private:
  static constexpr std::uint8_t bit(ExpectedToken t) {
    return static_cast<std::uint8_t>(1U << static_cast<unsigned>(t));
  }
  std::uint8_t bits_ = 0;
};

/// The first fault of an expression text, in reading order.
struct ParseError {
  Reason reason = Reason::Empty;
  /// The offending bytes; for an unclosed parenthesis the "(" left open, and
  /// at the end of the text an empty span at its length.
  Span span;
  /// For Reason::Unexpected: what could have stood there (possibly nothing).
  ExpectedTokens expected;

  friend bool operator==(const ParseError &, const ParseError &) = default;
};

/// The reason in one line: "unknown term", "expected one of `AND`, `OR` here",
/// "expected a `<addition>` here", "the term was not expected here", ...
std::string message(const ParseError &error);

/// The expression as written, a line feed, and a marker under the fault:
/// spaces up to its offset, then "- " for an unclosed parenthesis, "^ " for
/// an unopened one, otherwise one "^" per byte of the span and a space;
/// then message(). "MIT OR FOO" gives "MIT OR FOO\n       ^^^ unknown term".
std::string render_parse_error(std::string_view text, const ParseError &error);

} // namespace spdx
