/*
 * Checks the token stream a Lexer yields for short literal sources. The `lex` helper drains a
 * lexer into one string, so a table row can compare a whole stream, with any closing error,
 * against a single literal. The other tests call `next()` by hand because they look at spans, at
 * where a token's text lives, at the call after an error, or at changed delimiters. An item has
 * two layers: a failed one carries an error, and a successful but empty one marks the end.
 */
#include "vexa/src/parsing/lexer.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

// All tokens as debug forms separated by spaces; a failure ends the listing
// with its message and span.
std::string lex(std::string_view source) {
  Lexer lexer(source, Delimiters{});
  std::string out;
  for (;;) {
    // Test the item before reading `*item`, and the inner optional before reading `**item`;
    // neither may be dereferenced while it is empty.
    LexItem item = lexer.next();
    if (!item)
      return out + "ERROR(" + item.error().report()->message + " @ " +
             debug_span(item.error().report()->span) + ")";
    if (!*item)
      return out;
    // The space also follows the last token, so listings without an error end in a space in the
    // tables below.
    out += debug_token(**item) + " ";
  }
}

TEST(Lexer, TokensTable) {
  struct Case {
    std::string_view source;
    std::string_view tokens;
  };
  // A dash touching a delimiter becomes its `true` flag, but in `{{ x - }}` the space makes it a
  // MINUS. The lexer keeps the spaces of content next to such a dash (`"  x"`), while raw text
  // arrives already stripped (`"a"`). Numbers have no exponent or hex form, so `1e5` splits into 1
  // and `e5`, and `1..2` reads as `1.`, a dot and 2.
  const Case cases[] = {
      {"", ""},
      {"plain text only", R"(CONTENT("plain text only") )"},
      {"a{{-b-}}c",
       R"(CONTENT("a") VARIABLE_START(true) IDENT(b) VARIABLE_END(true) CONTENT("c") )"},
      {"{{ x - }}", "VARIABLE_START(false) IDENT(x) MINUS VARIABLE_END(false) "},
      {"{{ x -}}", "VARIABLE_START(false) IDENT(x) VARIABLE_END(true) "},
      {"{%raw%}{{ x }}{%endraw%}", R"(RAW_CONTENT(false, "{{ x }}", false) )"},
      {"{%- raw -%}  a  {%- endraw -%}", R"(RAW_CONTENT(true, "a", true) )"},
      {"{% raw %}a{% endraw x %}{% endraw %}", R"(RAW_CONTENT(false, "a{% endraw x %}", false) )"},
      {"{% rawx %}", "TAG_START(false) IDENT(rawx) TAG_END(false) "},
      {"{# note -#}  x", R"(COMMENT(false, true) CONTENT("  x") )"},
      {"{#-#}", "COMMENT(true, false) "},
      {"{% 'it\\'s' %}", R"(TAG_START(false) STRING("it's") TAG_END(false) )"},
      {"{{ \"a\\n\\t\\/\" }}", R"(VARIABLE_START(false) STRING("a\n\t/") VARIABLE_END(false) )"},
      {"{{ `x\ny` }}", R"(VARIABLE_START(false) STRING("x\ny") VARIABLE_END(false) )"},
      {"{{ 9223372036854775807 }}",
       "VARIABLE_START(false) INTEGER(9223372036854775807) VARIABLE_END(false) "},
      {"{{ 1e5 0x1F 1..2 3. }}", "VARIABLE_START(false) INTEGER(1) IDENT(e5) INTEGER(0) IDENT(x1F) "
                                 "FLOAT(1.0) DOT INTEGER(2) FLOAT(3.0) VARIABLE_END(false) "},
      {"{{ True false TRUE none }}",
       "VARIABLE_START(false) BOOL(true) BOOL(false) IDENT(TRUE) IDENT(none) VARIABLE_END(false) "},
      {"{{ a?.b c?[0] }}",
       "VARIABLE_START(false) IDENT(a) QUESTION_MARK_DOT IDENT(b) IDENT(c) "
       "QUESTION_MARK_LEFT_BRACKET INTEGER(0) RIGHT_BRACKET VARIABLE_END(false) "},
      {"{% ... .. ** // </ <= >= == != ~ @ ! %}",
       "TAG_START(false) SPREAD DOT DOT POWER FLOORDIV CLOSING_TAG_START LTE GTE EQ NE TILDE AT "
       "BANG TAG_END(false) "},
      // In a tag, the variable closer is not recognised.
      {"{% }} %}", "TAG_START(false) RIGHT_BRACE RIGHT_BRACE TAG_END(false) "},
      // The stream simply ends inside an unclosed tag.
      {"{{ x", "VARIABLE_START(false) IDENT(x) "},
      {"{{ x  \n ", "VARIABLE_START(false) IDENT(x) "},
  };
  for (const Case &c : cases)
    EXPECT_EQ(lex(c.source), c.tokens) << c.source;
}

TEST(Lexer, ErrorsTable) {
  struct Case {
    std::string_view source;
    std::string_view listing;
  };
  // Unclosed comments and raw blocks point at their opener, an unclosed string at an empty span on
  // its quote, and a bad escape at the whole string. The integer row is one above the signed
  // 64-bit maximum.
  const Case cases[] = {
      {"{# open", "ERROR(Closing comment tag `#}` not found @ 1:0-1:2 (0..2))"},
      {"ab{#- open", "CONTENT(\"ab\") ERROR(Closing comment tag `#}` not found @ 1:2-1:5 (2..5))"},
      {"{%- raw %}x", "ERROR(unexpected end of raw block @ 1:0-1:3 (0..3))"},
      {"{{ \"a", "VARIABLE_START(false) ERROR(String opened with `\"` is missing its closing `\"` "
                 "@ 1:3-1:3 (3..3))"},
      {"{{ `a\\`b` }}",
       "VARIABLE_START(false) ERROR(unexpected escape character @ 1:3-1:9 (3..9))"},
      {"{{ 9223372036854775808 }}",
       "VARIABLE_START(false) ERROR(Invalid Integer @ 1:3-1:22 (3..22))"},
      {"{{ a ? b }}",
       "VARIABLE_START(false) IDENT(a) ERROR(Unexpected character @ 1:5-1:5 (5..5))"},
      {"{{ \xC3\xA9 }}", "VARIABLE_START(false) ERROR(Unexpected character @ 1:3-1:3 (3..3))"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(lex(c.source), c.listing) << c.source;
}

TEST(Lexer, StreamEndsAfterAnError) {
  Lexer lexer("{{ $ }} more", Delimiters{});
  ASSERT_TRUE(lexer.next()); // {{
  // The `$` fails, and the remaining ` }} more` is never tokenised.
  EXPECT_FALSE(lexer.next());
  LexItem after = lexer.next();
  ASSERT_TRUE(after);
  EXPECT_FALSE(*after);
}

TEST(Lexer, PositionsCountCharactersAndLines) {
  Lexer lexer("\xC3\xA9{{ x }}\r\n{{ y }}", Delimiters{});
  std::vector<Token> tokens;
  for (LexItem item = lexer.next(); item && *item; item = lexer.next())
    tokens.push_back(**item);
  // Stops the test before the indexing below if the loop ended early on an error.
  ASSERT_EQ(tokens.size(), 8u);
  // After é the column is one, the byte offset two.
  EXPECT_EQ(tokens[1].span, (Span{2, 4, 1, 1, 1, 3}));
  // The carriage return is a column of line 1; the line feed starts line 2.
  EXPECT_EQ(tokens[4].span, (Span{9, 11, 1, 8, 2, 0}));
  EXPECT_EQ(tokens[6].span, (Span{14, 15, 2, 3, 2, 4}));
}

TEST(Lexer, EscapeFreeStringsAreSlices) {
  const std::string source = "{{ 'abc' }}";
  Lexer lexer(source, Delimiters{});
  lexer.next();
  const Token token = **lexer.next();
  // Byte 4 is the `a` after the quote. Equal pointers show that the token views the source, so the
  // source must outlive it.
  EXPECT_EQ(token.text().data(), source.data() + 4);
}

TEST(Lexer, CustomDelimiters) {
  Delimiters delimiters;
  delimiters.variable_start = "<<";
  delimiters.variable_end = ">>";
  delimiters.comment_end = "--#}";
  // With `{{` replaced, `{{d` is plain text. The dashes before `#}` belong to the custom closer,
  // so the comment's end flag stays false.
  Lexer lexer("a<<b>>{# c --#}{{d", delimiters);
  std::string out;
  for (LexItem item = lexer.next(); item && *item; item = lexer.next())
    out += debug_token(**item) + " ";
  EXPECT_EQ(out, R"(CONTENT("a") VARIABLE_START(false) IDENT(b) VARIABLE_END(false) )"
                 R"(COMMENT(false, false) CONTENT("{{d") )");
}

} // namespace
} // namespace vexa
