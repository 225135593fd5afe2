/*
 * Cuts a license expression into tokens, one for each call of next(). A call skips white space,
 * then takes a single punctuation character, a run of word characters or a run of invalid ones,
 * and leaves pos_ behind what it took. Words are then classified as operators, references,
 * licenses or exceptions; a word that is none of these is an error covering its whole span.
 */
#include "lib/spdx/detail/lexer.h"

#include "lib/ascii/ascii.h"

namespace spdx::detail {
namespace {

// '+' is no word character, so in "GPL-2.0+" it becomes a token of its own after the word;
// after_space tells whether the two were written together.
bool is_punctuation(char c) {
  return c == '(' || c == ')' || c == '+';
}

// The characters of identifiers and references; ':' joins "DocumentRef-x:"
// to the reference after it.
bool is_word_char(char c) {
  return ascii::is_alphanumeric(c) || c == '-' || c == '.' || c == ':';
}

// Defined as whatever the other classes leave over, so each character belongs to some class and
// next() cannot get stuck on one.
bool is_invalid_char(char c) {
  return !ascii::is_white_space(c) && !is_punctuation(c) && !is_word_char(c);
}

TokenKind punctuation_kind(char c) {
  if (c == '(') {
    return TokenKind::Open;
  }
  return c == ')' ? TokenKind::Close : TokenKind::Plus;
}

Token token_at(TokenKind kind, Span span, bool after_space) {
  Token token;
  token.kind = kind;
  token.span = span;
  token.after_space = after_space;
  return token;
}

} // namespace

std::expected<Token, ParseError> Lexer::next() {
  const std::size_t space_start = pos_;
  while (pos_ < text_.size() && ascii::is_white_space(text_[pos_])) {
    ++pos_;
  }
  const bool after_space = pos_ > space_start;
  const std::size_t start = pos_;
  // pos_ stays at the end, so further calls keep returning End with an empty span.
  if (pos_ == text_.size()) {
    return token_at(TokenKind::End, {start, 0}, after_space);
  }
  if (is_punctuation(text_[pos_])) {
    ++pos_;
    return token_at(punctuation_kind(text_[start]), {start, 1}, after_space);
  }
  // A run of invalid bytes is one fault, so a multi-byte character is never
  // cut in the middle.
  const bool word = is_word_char(text_[pos_]);
  // The first character fixes the class of the run and belongs to it, so the loop takes at least
  // one character.
  while (pos_ < text_.size() && (word ? is_word_char(text_[pos_]) : is_invalid_char(text_[pos_]))) {
    ++pos_;
  }
  const Span span{start, pos_ - start};
  if (!word) {
    return std::unexpected(ParseError{Reason::InvalidCharacters, span, {}});
  }
  auto token = classify_word(text_.substr(start, span.length));
  if (!token) {
    return std::unexpected(ParseError{Reason::UnknownTerm, span, {}});
  }
  // classify_word() sees only the word itself, so its place in the text is filled in here.
  token->span = span;
  token->after_space = after_space;
  return *token;
}

namespace {

// SPDX idstring: 1*(ALPHA / DIGIT / "-" / ".").
bool is_idstring(std::string_view s) {
  if (s.empty()) {
    return false;
  }
  for (char c : s) {
    const bool ok = ascii::is_alphanumeric(c) || c == '-' || c == '.';
    if (!ok) {
      return false;
    }
  }
  return true;
}

std::optional<Token> classify_ref(std::string_view word) {
  constexpr std::string_view document_prefix = "DocumentRef-";
  constexpr std::string_view license_prefix = "LicenseRef-";
  constexpr std::string_view addition_prefix = "AdditionRef-";
  Token token;
  if (word.starts_with(document_prefix)) {
    // Splits at the first colon: "DocumentRef-a:LicenseRef-b" gives document "a" and name "b". A
    // second colon would land in the name, where is_idstring() refuses it.
    const std::size_t colon = word.find(':');
    if (colon == std::string_view::npos) {
      return std::nullopt;
    }
    token.document = word.substr(document_prefix.size(), colon - document_prefix.size());
    if (!is_idstring(token.document)) {
      return std::nullopt;
    }
    word.remove_prefix(colon + 1);
  }
  if (word.starts_with(license_prefix)) {
    token.kind = TokenKind::LicenseRef;
    token.name = word.substr(license_prefix.size());
  } else if (word.starts_with(addition_prefix)) {
    token.kind = TokenKind::AdditionRef;
    token.name = word.substr(addition_prefix.size());
  } else {
    // Also reached by "DocumentRef-a:MIT", as a document prefix may only stand before a license or
    // addition reference.
    return std::nullopt;
  }
  if (!is_idstring(token.name)) {
    return std::nullopt;
  }
  return token;
}

std::optional<TokenKind> operator_kind(std::string_view word) {
  // Upper case or all lower case; "And" is no operator.
  if (word == "AND" || word == "and") {
    return TokenKind::And;
  }
  if (word == "OR" || word == "or") {
    return TokenKind::Or;
  }
  if (word == "WITH" || word == "with") {
    return TokenKind::With;
  }
  return std::nullopt;
}

} // namespace

// Operators are tried first, then references, then the license and exception lookups. A malformed
// reference is not refused at once; it falls through to the lookups and fails only if they miss
// too.
std::optional<Token> classify_word(std::string_view word) {
  Token token;
  if (const auto kind = operator_kind(word)) {
    token.kind = *kind;
    return token;
  }
  if (auto ref = classify_ref(word)) {
    return ref;
  }
  // A miss leaves the license pointer null, so a token that goes on to become an exception carries
  // no license.
  if ((token.license = find_license(word)) != nullptr) {
    token.kind = TokenKind::License;
    return token;
  }
  if ((token.exception = find_exception(word)) != nullptr) {
    token.kind = TokenKind::Exception;
    return token;
  }
  return std::nullopt;
}

} // namespace spdx::detail
