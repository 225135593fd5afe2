/*
 * Pulls tokens from the lexer and applies whitespace control with one token of lookahead. A start
 * trim is carried forward in trim_next_start_, while an end trim depends on the following token,
 * which is peeked into ahead_ and handed out by the next read.
 */
#include "vexa/src/parsing/token_reader.h"

#include "lib/utf8/white_space.h"

namespace vexa {

TokenReader::TokenReader(std::string_view source, Delimiters delimiters)
    : lexer_(source, std::move(delimiters)) {}

LexItem TokenReader::read() {
  if (ahead_) {
    LexItem item = std::move(*ahead_);
    ahead_.reset();
    return item;
  }
  return lexer_.next();
}

bool TokenReader::next_trims_end() {
  if (!ahead_)
    ahead_ = lexer_.next();
  // An error or the end of input asks for no trim; it stays in ahead_ and reaches the caller on
  // the following call.
  if (!*ahead_ || !**ahead_)
    return false;
  const Token &next = ***ahead_;
  switch (next.kind) {
  case TokenKind::VariableStart:
  case TokenKind::TagStart:
  case TokenKind::Comment:
  case TokenKind::RawContent:
    return next.first_flag;
  default:
    return false;
  }
}

LexItem TokenReader::next() {
  LexItem item = read();
  if (!item || !*item)
    return item;
  Token &token = **item;
  switch (token.kind) {
  case TokenKind::Content:
  case TokenKind::RawContent: {
    std::string_view text = token.text();
    if (trim_next_start_)
      text = utf8::trim_start_white_space(text);
    // The pending trim is spent here; a raw body's own closing dash can set a new one.
    trim_next_start_ = token.kind == TokenKind::RawContent && token.second_flag;
    if (next_trims_end())
      text = utf8::trim_end_white_space(text);
    token.kind = TokenKind::Content;
    token.set_text(text);
    return item;
  }
  case TokenKind::Comment:
    if (token.second_flag)
      trim_next_start_ = true;
    token.kind = TokenKind::Content;
    token.set_text({});
    return item;
  case TokenKind::VariableEnd:
  case TokenKind::TagEnd:
    trim_next_start_ = token.first_flag;
    return item;
  default:
    trim_next_start_ = false;
    return item;
  }
}

} // namespace vexa
