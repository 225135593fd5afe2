/*
 * Turns token kinds and whole tokens into text, for messages and for debugging. Both functions
 * index a static table by the numeric value of the kind, so the two tables must list their entries
 * in the order in which TokenKind declares its members. The debug form starts from the table name
 * and then appends the payload that belongs to the kind.
 */
#include "vexa/src/parsing/token.h"

#include "lib/quoted_form/quoted_form.h"
#include "vexa/include/value/value.h"

#include <array>

namespace vexa {

std::string_view describe_token(TokenKind kind) {
  // A new kind needs an entry at the matching position here and a larger size. An array with too
  // few entries still compiles and ends in empty views. Div has the value 13, for example, and
  // picks the fourteenth entry, `/`.
  static constexpr std::array<std::string_view, 43> descriptions = {
      "content", "raw content", "`{{`", "`}}`", "`{%`", "`%}`",  "comment", "identifier", "string",
      "integer", "float",       "bool", "`*`",  "`/`",  "`//`",  "`%`",     "`+`",        "`-`",
      "`**`",    "`<`",         "`</`", "`>`",  "`<=`", "`>=`",  "`==`",    "`!=`",       "`~`",
      "`|`",     "`=`",         "`.`",  "`?.`", "`?[`", "`,`",   "`:`",     "`!`",        "`[`",
      "`]`",     "`(`",         "`)`",  "`{`",  "`}`",  "`...`", "`@`",
  };
  return descriptions[static_cast<std::size_t>(kind)];
}

std::string debug_token(const Token &token) {
  static constexpr std::array<std::string_view, 43> names = {
      "CONTENT",
      "RAW_CONTENT",
      "VARIABLE_START",
      "VARIABLE_END",
      "TAG_START",
      "TAG_END",
      "COMMENT",
      "IDENT",
      "STRING",
      "INTEGER",
      "FLOAT",
      "BOOL",
      "MUL",
      "DIV",
      "FLOORDIV",
      "MOD",
      "PLUS",
      "MINUS",
      "POWER",
      "LT",
      "CLOSING_TAG_START",
      "GT",
      "LTE",
      "GTE",
      "EQ",
      "NE",
      "TILDE",
      "PIPE",
      "ASSIGN",
      "DOT",
      "QUESTION_MARK_DOT",
      "QUESTION_MARK_LEFT_BRACKET",
      "COMMA",
      "COLON",
      "BANG",
      "LEFT_BRACKET",
      "RIGHT_BRACKET",
      "LEFT_PAREN",
      "RIGHT_PAREN",
      "LEFT_BRACE",
      "RIGHT_BRACE",
      "SPREAD",
      "AT",
  };
  std::string out(names[static_cast<std::size_t>(token.kind)]);
  const auto flag = [](bool b) { return b ? std::string("true") : std::string("false"); };
  switch (token.kind) {
  case TokenKind::Content:
  case TokenKind::String:
    out += '(';
    quoted_form::append(out, token.text());
    return out + ')';
  case TokenKind::RawContent:
    // The body sits between its two flags, in source order: opening dash, text, closing dash.
    out += '(' + flag(token.first_flag) + ", ";
    quoted_form::append(out, token.text());
    return out + ", " + flag(token.second_flag) + ')';
  case TokenKind::Comment:
    return out + '(' + flag(token.first_flag) + ", " + flag(token.second_flag) + ')';
  case TokenKind::VariableStart:
  case TokenKind::VariableEnd:
  case TokenKind::TagStart:
  case TokenKind::TagEnd:
    return out + '(' + flag(token.first_flag) + ')';
  case TokenKind::Ident:
    // Identifiers are printed bare, while content and strings go through quoted_form.
    return out + '(' + std::string(token.text()) + ')';
  case TokenKind::Integer:
    return out + '(' + std::to_string(token.integer) + ')';
  case TokenKind::Float:
    // display_value picks the digits; std::to_string would print a fixed six decimals.
    return out + '(' + display_value(Value::from_f64(token.number)) + ')';
  case TokenKind::Bool:
    return out + '(' + flag(token.boolean) + ')';
  // Operators and punctuation carry no payload, so the name alone is the result.
  default:
    return out;
  }
}

} // namespace vexa
