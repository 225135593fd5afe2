// The tokens of an SPDX licence expression. Internal to lib/spdx.
#pragma once

#include "lib/spdx/error.h"
#include "lib/spdx/lists.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>

namespace spdx::detail {

enum class TokenKind : std::uint8_t {
  License,     // an identifier of the licence list
  LicenseRef,  // [DocumentRef-<document>:]LicenseRef-<name>
  Exception,   // an identifier of the exception list
  AdditionRef, // [DocumentRef-<document>:]AdditionRef-<name>
  And,
  Or,
  With,
  Plus,
  Open,
  Close,
  End,
};

struct Token {
  TokenKind kind = TokenKind::End;
  Span span;
  /// Whitespace stands right before the token.
  bool after_space = false;
  const License *license = nullptr;     // for License
  const Exception *exception = nullptr; // for Exception
  std::string_view document;            // for the refs; empty without DocumentRef-
  std::string_view name;                // for the refs: the part after the prefix
};

/// What a word (a run of ASCII letters, digits, ".", "-" and ":") stands
/// for, with an empty span; nothing when it is no operator, listed
/// identifier or well-formed reference.
std::optional<Token> classify_word(std::string_view word);

/// Splits an expression text into tokens, one at a time, so that the first
/// fault in reading order is the one reported.
class Lexer {
public:
  explicit Lexer(std::string_view text) : text_(text) {}

  /// The next token, End (an empty span at the text's length) once the text
  /// is used up, or an InvalidCharacters or UnknownTerm error.
  std::expected<Token, ParseError> next();

private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

} // namespace spdx::detail
