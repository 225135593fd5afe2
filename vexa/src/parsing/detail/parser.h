// The parser's state and its parse steps, shared by the parser's source files.
#pragma once

#include "vexa/src/parsing/parser.h"
#include "vexa/src/parsing/token_reader.h"

#include <cstdint>
#include <map>
#include <set>
#include <span>

namespace vexa::parsing::detail {

// Holds the state of one recursive-descent parse and declares its steps. Tokens flow from reader_
// through current_; a parse method consumes those it owns and returns a node or an Error, while
// open_tags_ tells inner methods what encloses them. Counters bound nested and chained input.
// VEXA_TRY links the steps: it declares its variable in the enclosing scope and returns on error,
// so it needs braces under an if and a new name within a scope.
enum class OpenTagKind : std::uint8_t { For, Block, If, ComponentDefinition, Named };

/// A tag whose body is being read, with the span of the keyword that opened it.
struct OpenTag {
  OpenTagKind kind;
  Span span;
  // Not owned, so the text must outlive the tag; string literals do.
  std::string_view label; // "for loop", "block", ..., or a Named tag's own label
};

/// Where a body ends: at one of the keywords after `{%`, or (component call
/// bodies) at `</`. The top level has neither and runs to the end of input.
struct EndTest {
  // Refers to an array owned elsewhere, which must outlive the test. The lists in parse_tags.cpp
  // are constexpr at namespace scope for that reason.
  std::span<const std::string_view> keywords;
  // When set, keywords is not consulted.
  bool closing_tag = false;

  bool matches(const Token &token) const;
};

inline constexpr std::uint32_t max_nesting_depth = 40;
// Bounds recursion through parse_expression_bp; right operands, parentheses, indexes and argument
// values each take a level.
inline constexpr std::uint32_t max_expression_depth = 40;
// One budget for an outermost expression and what is nested in it, spent on operators, path steps
// and subscripts.
inline constexpr std::uint32_t max_expression_steps = 256;
inline constexpr std::uint32_t max_array_depth = 2;
inline constexpr std::uint32_t max_bracket_depth = 4;

using ExpressionResult = std::expected<parsing::ExpressionPtr, Error>;
using BodyResult = std::expected<parsing::Body, Error>;
using TokenResult = std::expected<Token, Error>;

class Parser {
public:
  // name and source are kept as views, so both must stay alive while the parser is in use.
  Parser(std::string_view name, std::string_view source, const Delimiters &delimiters);

  std::expected<ParsedTemplate, Error> parse();

private:
  // Tokens (parser.cpp).
  TokenResult advance();
  // Consumes nothing; the pointer holds until the next advance. Use it instead of current when a
  // missing token should become an error.
  std::expected<const Token *, Error> peek() const;
  const Token *current() const;
  // Looks one token past current_, which "not in" needs to be told from a stray not.
  const Token *lookahead();
  bool current_is(TokenKind kind) const;
  bool current_is_ident(std::string_view word) const;
  // what is only wording for the error message; the check is on kind alone.
  TokenResult expect(TokenKind kind, std::string_view what);
  TokenResult expect_ident(std::string_view word);
  TokenResult expect_name();
  Error fail(std::string message) const;
  Error fail_at(std::string message, Span span) const;
  Error fail_with_note(std::string message, Span span, std::string label, Span note_span) const;
  Error found_but(const Token &token, std::string_view rest) const;
  Error end_of_input() const;
  Error open_tag_error(std::string message, Span span, const OpenTag &tag) const;

  // Bodies and tags (parse_body.cpp, parse_tags.cpp, parse_block.cpp).
  BodyResult parse_body(const EndTest &end);
  BodyResult collect_body(const EndTest &end);
  bool at_child_top_level() const;
  std::expected<std::optional<parsing::Node>, Error> parse_tag(bool only_whitespace_before);
  std::expected<parsing::Node, Error> parse_if();
  std::expected<parsing::Node, Error> parse_for(Span keyword);
  std::expected<parsing::Node, Error> parse_set(Span keyword, bool global);
  std::expected<parsing::Node, Error> parse_include();
  std::expected<void, Error> parse_extends(bool only_whitespace_before);
  std::expected<parsing::Node, Error> parse_loop_control(std::string_view keyword, Span span);
  std::expected<parsing::Node, Error> parse_block(Span keyword);
  std::expected<parsing::Node, Error> parse_filter_section(Span keyword);
  std::expected<std::vector<parsing::ExpressionPtr>, Error>
  parse_filter_list(bool starts_with_filter);
  std::expected<std::string, Error> parse_reserved_checked_name(std::string_view role);

  // Components (parse_component_definition.cpp, parse_component_call.cpp).
  std::expected<ComponentDefinition, Error> parse_component_definition(Span keyword);
  std::expected<void, Error> parse_parameter_list(ComponentDefinition &definition);
  std::expected<void, Error> parse_rest_parameter(ComponentDefinition &definition);
  std::expected<void, Error> parse_parameter(ComponentDefinition &definition,
                                             std::map<std::string, Span> &seen);
  std::expected<ParameterType, Error> parse_parameter_type();
  std::expected<Value, Error> parse_default_value();
  std::expected<Value, Error> parse_literal_collection(std::string_view label, bool array);
  std::expected<void, Error> parse_metadata(ComponentDefinition &definition);
  std::expected<std::pair<std::string, Span>, Error> parse_component_name();
  std::expected<std::vector<parsing::MapItem>, Error> parse_component_attributes();
  std::expected<parsing::ExpressionPtr, Error> parse_attribute_value();
  std::expected<parsing::Node, Error> parse_component_call_tag(Span less_than);
  ExpressionResult parse_component_call_expression(Span less_than);

  // Expressions (parse_expression.cpp, parse_collection.cpp, parse_path.cpp).
  ExpressionResult parse_whole_expression() { return parse_expression_bp(0); }
  // min_power is the lowest left power the expression may absorb. 0 admits all operators and the
  // conditional, 12 stops before + but takes *.
  ExpressionResult parse_expression_bp(std::uint8_t min_power);
  // Reached through parse_expression_bp; calling it directly would bypass the depth count.
  ExpressionResult parse_expression(std::uint8_t min_power);
  std::expected<void, Error> count_expression_step();
  ExpressionResult parse_primary();
  ExpressionResult parse_prefix(parsing::UnaryOperator op, Span op_span);
  ExpressionResult parse_filter_call(parsing::ExpressionPtr input);
  ExpressionResult parse_test(Span first, parsing::ExpressionPtr input);
  ExpressionResult parse_ternary(Span first, parsing::ExpressionPtr if_true);
  ExpressionResult parse_collection_literal(Span open);
  ExpressionResult parse_comprehension(Span open, parsing::ExpressionPtr element);
  std::expected<std::string, Error> parse_comprehension_name();
  ExpressionResult parse_map_literal(Span open);
  ExpressionResult parse_identifier_path(const Token &identifier);
  std::expected<parsing::KeywordArguments, Error> parse_call_arguments();
  std::expected<parsing::KeywordArguments, Error> parse_optional_call_arguments();
  ExpressionResult parse_subscript(parsing::ExpressionPtr target);
  bool inside_for_loop() const;

  std::string_view name_;
  std::string_view source_;
  // Must stay declared before current_, whose initialiser reads the first token from it, since
  // members are initialised in declaration order.
  TokenReader reader_;
  LexItem current_;
  std::optional<LexItem> lookahead_;
  // The last token consumed, not the waiting one. Finished nodes use it as the end of their span.
  Span last_span_;

  // A stack with the innermost tag at the back; a method that pushes an entry pops it once the
  // body is read.
  std::vector<OpenTag> open_tags_;
  std::vector<ComponentDefinition> components_;
  // Set by the first extends and quoted in the error for a second.
  std::optional<std::string> parent_;
  std::set<std::string> block_names_;
  std::map<std::string, Span> component_names_;
  std::uint32_t nesting_depth_ = 0;
  std::uint32_t expression_depth_ = 0;
  // Cleared when an outermost expression starts, not when it ends.
  std::uint32_t expression_steps_ = 0;
  std::uint32_t array_depth_ = 0;
  // Raised as a subscript opens and lowered as it closes, so it measures nesting, not chain
  // length.
  std::uint32_t bracket_depth_ = 0;
};

/// Runs `expr` (an expected) and returns its error from the enclosing function.
#define VEXA_TRY(var, expr)                                                                        \
  auto var = (expr);                                                                               \
  if (!var)                                                                                        \
    return std::unexpected(std::move(var).error());

} // namespace vexa::parsing::detail
