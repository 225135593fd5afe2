// The recursive-descent reader behind fluent::parse(). One Parser reads one
// text once; parser.cpp holds its methods in sections: entries, comments and
// junk; patterns and their indentation; placeables, expressions, literals
// and arguments.
#pragma once

#include "lib/fluent/parse.h"

#include <cstddef>
#include <expected>
#include <optional>
#include <string_view>

namespace fluent::detail {

template <class T> using Parsed = std::expected<T, ParseError>;

/// Where a pattern goes on after a line end: the first content character of
/// the next non-blank line, with what lies before it.
struct Continuation {
  std::size_t newlines = 0;   // line ends crossed, blank lines included
  std::size_t line_start = 0; // start of the content line
  std::size_t content = 0;    // its first character after the indentation
  std::size_t indent() const { return content - line_start; }
};

/// "identifier =" and the pattern after it, if any.
struct Definition {
  Identifier id;
  std::optional<Pattern> value;
};

/// The attributes of a message or term up to the first that does not parse,
/// and that one's error. The broken attribute is left unread: its line
/// starts the junk after the entry, as in the reference parser.
struct Attributes {
  std::vector<Attribute> list;
  std::optional<ParseError> broken;
};

class Parser {
public:
  explicit Parser(std::string_view text) : text_(text) {}

  ParseResult run();

private:
  // Cursor helpers.
  bool at_end() const { return pos_ >= text_.size(); }
  char peek(std::size_t ahead = 0) const {
    return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
  }
  std::size_t newline_length_at(std::size_t at) const;
  bool at_newline() const { return newline_length_at(pos_) > 0; }
  void skip_blank_inline();
  void skip_blank();
  std::size_t skip_blank_block();
  Span span_from(std::size_t start) const { return {start, pos_ - start}; }
  ParseError error_here(ParseErrorKind kind, std::string argument = {}) const;
  Parsed<std::size_t> expect(char token);

  // Entries (parser.cpp).
  Parsed<Entry> parse_entry();
  Parsed<Comment> parse_comment();
  bool at_comment_line(std::size_t level) const;
  Parsed<Definition> parse_definition();
  Parsed<Message> parse_message();
  Parsed<Term> parse_term();
  Attributes parse_attributes();
  void keep_broken_attribute(Attributes &attributes);
  Parsed<Attribute> parse_attribute();
  Parsed<Identifier> parse_identifier();
  std::size_t junk_end(std::size_t entry_start, std::size_t failure) const;

  // Patterns.
  Parsed<std::optional<Pattern>> parse_pattern();
  Parsed<Pattern> parse_required_pattern();
  std::optional<Continuation> continuation() const;
  std::string_view read_inline_text();

  // Expressions.
  Parsed<Placeable> parse_placeable();
  Parsed<Expression> parse_expression();
  Parsed<std::vector<Variant>> parse_variants(std::size_t select_start);
  Parsed<VariantKey> parse_variant_key();
  Parsed<InlineExpression> parse_inline_expression();
  Parsed<InlineExpression> parse_term_reference();
  Parsed<InlineExpression> parse_message_or_function();
  Parsed<StringLiteral> parse_string_literal();
  Parsed<std::size_t> parse_escape();
  Parsed<NumberLiteral> parse_number_literal();
  Parsed<InlineExpression> parse_argument_literal();
  bool call_arguments_follow() const;
  Parsed<CallArguments> parse_call_arguments();
  Parsed<void> add_argument(CallArguments &arguments, InlineExpression expression);

  std::string_view text_;
  std::size_t pos_ = 0;
  int depth_ = 0;
  // The error of the attribute that ended the last entry; it explains the
  // junk that follows.
  std::optional<ParseError> broken_attribute_;
};

} // namespace fluent::detail
