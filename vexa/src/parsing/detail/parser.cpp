// The parser's token primitives and error builders.
#include "vexa/src/parsing/detail/parser.h"

namespace vexa::parsing::detail {

// Supplies tokens to the parse methods and builds their errors. One token waits in current_ and at
// most one more in lookahead_; advance shifts them along and records last_span_, which is where
// fail points. Reader errors and end of input sit in the same slots as tokens: current turns both
// into null, while peek and advance report them.
bool EndTest::matches(const Token &token) const {
  if (closing_tag)
    return token.kind == TokenKind::ClosingTagStart;
  if (token.kind != TokenKind::Ident)
    return false;
  for (std::string_view keyword : keywords)
    if (token.text() == keyword)
      return true;
  return false;
}

Parser::Parser(std::string_view name, std::string_view source, const Delimiters &delimiters)
    : name_(name), source_(source), reader_(source, delimiters), current_(reader_.next()) {}

// A default EndTest matches no token. The components and parent are moved out at the end, so a
// Parser serves for one parse.
std::expected<ParsedTemplate, Error> Parser::parse() {
  VEXA_TRY(nodes, parse_body(EndTest{}));
  return ParsedTemplate{std::move(*nodes), std::move(components_), std::move(parent_)};
}

const Token *Parser::current() const {
  if (!current_ || !*current_)
    return nullptr;
  return &**current_;
}

bool Parser::current_is(TokenKind kind) const {
  const Token *token = current();
  return token != nullptr && token->kind == kind;
}

bool Parser::current_is_ident(std::string_view word) const {
  const Token *token = current();
  return token != nullptr && token->kind == TokenKind::Ident && token->text() == word;
}

// The outer optional separates "not peeked yet" from "peeked and found nothing", so repeated calls
// take one item from the reader.
const Token *Parser::lookahead() {
  if (!lookahead_)
    lookahead_ = reader_.next();
  if (!*lookahead_ || !**lookahead_)
    return nullptr;
  return &***lookahead_;
}

TokenResult Parser::advance() {
  LexItem taken = std::move(current_);
  // A peeked item has to be used before the reader is asked again, or it would be skipped.
  if (lookahead_) {
    current_ = std::move(*lookahead_);
    lookahead_.reset();
  } else {
    current_ = reader_.next();
  }
  if (!taken)
    return std::unexpected(std::move(taken).error());
  if (!*taken)
    return std::unexpected(end_of_input());
  // Set only for a real token, so an error at end of input still refers to the last one read.
  last_span_ = (*taken)->span;
  return std::move(**taken);
}

std::expected<const Token *, Error> Parser::peek() const {
  if (!current_)
    return std::unexpected(current_.error());
  if (!*current_)
    return std::unexpected(end_of_input());
  return &**current_;
}

// Consumes the token even when it is the wrong kind; that moves last_span_ onto it, so the error
// marks the offending token.
TokenResult Parser::expect(TokenKind kind, std::string_view what) {
  VEXA_TRY(token, advance());
  if (token->kind != kind)
    return std::unexpected(found_but(*token, "expected " + std::string(what) + "."));
  return token;
}

TokenResult Parser::expect_ident(std::string_view word) {
  VEXA_TRY(token, advance());
  if (token->kind != TokenKind::Ident || token->text() != word)
    return std::unexpected(found_but(*token, "expected " + std::string(word) + "."));
  return token;
}

TokenResult Parser::expect_name() {
  return expect(TokenKind::Ident, "identifier");
}

Error Parser::fail(std::string message) const {
  return make_syntax_error(std::move(message), last_span_);
}

Error Parser::fail_at(std::string message, Span span) const {
  return make_syntax_error(std::move(message), span);
}

Error Parser::fail_with_note(std::string message, Span span, std::string label,
                             Span note_span) const {
  Error error = make_syntax_error(std::move(message), span);
  // The note gets its own copies, because the parser holds only views of the source and name.
  error.report()->notes.push_back(
      Note{std::move(label), note_span, std::string(source_), std::string(name_)});
  return error;
}

Error Parser::found_but(const Token &token, std::string_view rest) const {
  return fail("Found " + std::string(describe_token(token.kind)) + " but " + std::string(rest));
}

Error Parser::end_of_input() const {
  return make_syntax_error("Unexpected end of input", span_after(last_span_));
}

Error Parser::open_tag_error(std::string message, Span span, const OpenTag &tag) const {
  return fail_with_note(std::move(message), span, "the " + std::string(tag.label) + " starts here",
                        tag.span);
}

// Looks at all open tags, so a set block between does not hide the loop, unlike in
// parse_loop_control.
bool Parser::inside_for_loop() const {
  for (const OpenTag &tag : open_tags_)
    if (tag.kind == OpenTagKind::For)
      return true;
  return false;
}

} // namespace vexa::parsing::detail
