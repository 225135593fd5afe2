#include "vexa/src/parsing/token_reader.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

// The content the parser receives, each between bars, other tokens by kind.
std::string read(std::string_view source) {
  TokenReader reader(source, Delimiters{});
  std::string out;
  for (LexItem item = reader.next(); item && *item; item = reader.next()) {
    const Token &token = **item;
    if (token.kind == TokenKind::Content)
      out += "|" + std::string(token.text()) + "|";
    else
      out += " " + debug_token(token) + " ";
  }
  return out;
}

TEST(TokenReader, WhitespaceControlTable) {
  struct Case {
    std::string_view source;
    std::string_view expected;
  };
  const Case cases[] = {
      {"a \n {{- x -}} \n b", "|a| VARIABLE_START(true)  IDENT(x)  VARIABLE_END(true) |b|"},
      {"a {% x %} b", "|a | TAG_START(false)  IDENT(x)  TAG_END(false) | b|"},
      // A comment becomes empty content; its "-" flags trim both sides.
      {"a {#- c -#} b", "|a||||b|"},
      {"{# note -#}  x", "|||x|"},
      // A start trim survives a comment without a closing "-".
      {"{{ x -}}{# c #} y", " VARIABLE_START(false)  IDENT(x)  VARIABLE_END(true) |||y|"},
      // ... and is cancelled by any other token.
      {"{{ x -}}{{ y }} z",
       " VARIABLE_START(false)  IDENT(x)  VARIABLE_END(true)  VARIABLE_START(false)  IDENT(y)  "
       "VARIABLE_END(false) | z|"},
      // Raw bodies arrive as content and take part in trimming.
      {"a {%- raw %} b {% endraw -%} c", "|a|| b ||c|"},
      {"{{ x -}}  {% raw %}  r{% endraw %}",
       " VARIABLE_START(false)  IDENT(x)  VARIABLE_END(true) |||  r|"},
      // Unicode white space is trimmed too.
      {"a\xE3\x80\x80{{- x }}", "|a| VARIABLE_START(true)  IDENT(x)  VARIABLE_END(false) "},
  };
  for (const Case &c : cases)
    EXPECT_EQ(read(c.source), c.expected) << c.source;
}

} // namespace
} // namespace vexa
