// Tokens of the template language.
#pragma once

#include "vexa/include/errors/span.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vexa {

enum class TokenKind : std::uint8_t {
  Content,
  RawContent,
  VariableStart,
  VariableEnd,
  TagStart,
  TagEnd,
  Comment,
  Ident,
  String,
  Integer,
  Float,
  Bool,
  Mul,
  Div,
  FloorDiv,
  Mod,
  Plus,
  Minus,
  Power,
  Lt,
  ClosingTagStart,
  Gt,
  Lte,
  Gte,
  Eq,
  Ne,
  Tilde,
  Pipe,
  Assign,
  Dot,
  QuestionMarkDot,
  QuestionMarkLeftBracket,
  Comma,
  Colon,
  Bang,
  LeftBracket,
  RightBracket,
  LeftParen,
  RightParen,
  LeftBrace,
  RightBrace,
  Spread,
  At,
};

/// One token with the span of the text it came from. Payloads by kind:
/// - Content, Ident: `text` (a slice of the source);
/// - String: its value, a slice or (with escapes) an owned copy;
/// - RawContent: `first_flag`, the body in `text`, `second_flag`;
/// - Comment: `first_flag` ("-" after the opener), `second_flag` ("-" before the closer);
/// - VariableStart, TagStart: `first_flag` ("-" after the delimiter);
/// - VariableEnd, TagEnd: `first_flag` ("-" before the delimiter);
/// - Integer, Float, Bool: `integer`, `number`, `boolean`.
struct Token {
  TokenKind kind = TokenKind::Content;
  Span span;
  bool first_flag = false;
  bool second_flag = false;
  bool boolean = false;
  std::int64_t integer = 0;
  double number = 0;

  std::string_view text() const { return owned_ ? std::string_view(owned_text_) : text_; }
  void set_text(std::string_view text) {
    text_ = text;
    owned_ = false;
  }
  void set_owned_text(std::string text) {
    owned_text_ = std::move(text);
    owned_ = true;
  }

private:
  std::string_view text_;
  std::string owned_text_;
  bool owned_ = false;
};

/// The text that messages use for a kind: "identifier", "`%}`", "string", ...
std::string_view describe_token(TokenKind kind);

/// Debug form: the kind's name with its payload, as in `IDENT(x)`,
/// `STRING("a b")`, `COMMENT(true, false)` or `PLUS`.
std::string debug_token(const Token &token);

} // namespace vexa
