#include "lib/spdx/detail/lexer.h"

#include "lib/ascii/ascii.h"

namespace spdx::detail {
namespace {

bool is_punctuation(char c) {
  return c == '(' || c == ')' || c == '+';
}

// The characters of identifiers and references; ':' joins "DocumentRef-x:"
// to the reference after it.
bool is_word_char(char c) {
  return ascii::is_alphanumeric(c) || c == '-' || c == '.' || c == ':';
}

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
  token->span = span;
  token->after_space = after_space;
  return *token;
}

} // namespace spdx::detail
