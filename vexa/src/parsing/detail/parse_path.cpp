// What hangs on a name: variables with their path steps, loop fields,
// function calls, keyword arguments and subscripts.
#include "vexa/src/parsing/detail/parser.h"

#include <algorithm>

namespace vexa::parsing::detail {
namespace {

// Builds the trees that start at a name: a function call, or a variable extended step by step with
// attributes and subscripts. parse_identifier_path loops over the steps and hands brackets to
// parse_subscript, which parse_expression also uses for other operands. Functions, filters and
// tests share one argument reader. Bracket contents and argument values go back through
// parse_expression_bp at power 0, so they draw on the same depth and step counters as the
// expression around them.
std::optional<std::string_view> loop_field_variable(std::string_view field) {
  if (field == "index")
    return "__vexa_loop_index";
  if (field == "index0")
    return "__vexa_loop_index0";
  if (field == "first")
    return "__vexa_loop_first";
  if (field == "last")
    return "__vexa_loop_last";
  if (field == "length")
    return "__vexa_loop_length";
  return std::nullopt;
}

} // namespace

// The identifier is already consumed. A call returns at once, so a dot after it is not read as a
// path step, while a bracket after it is picked up by the loop in parse_expression.
ExpressionResult Parser::parse_identifier_path(const Token &identifier) {
  const std::string name(identifier.text());
  const Span name_span = identifier.span;
  if (current_is(TokenKind::LeftParen)) {
    VEXA_TRY(kwargs, parse_call_arguments());
    return parsing::make(parsing::FunctionCall{name, std::move(*kwargs)},
                         join_spans(name_span, last_span_));
  }
  parsing::ExpressionPtr path = parsing::make(parsing::Var{name}, name_span);
  // Only the step right after `loop` names a loop field; later steps are
  // ordinary attribute reads of that field's value (loop.index.first reads
  // `first` of the index, not the loop's own `first`).
  bool loop_field_step = name == "loop" && inside_for_loop();
  for (;; loop_field_step = false) {
    const Token *token = current();
    if (token == nullptr)
      return path;
    const TokenKind kind = token->kind;
    if (kind == TokenKind::Dot || kind == TokenKind::QuestionMarkDot) {
      VEXA_TRY(step, count_expression_step());
      VEXA_TRY(dot, advance());
      VEXA_TRY(attribute, expect_name());
      const std::string_view field = attribute->text();
      if (loop_field_step) {
        const auto variable = loop_field_variable(field);
        if (!variable)
          return std::unexpected(fail("Found invalid field of `loop`: " + std::string(field) +
                                      ". Only `index`, `index0`, `first`, `last` and `length` "
                                      "exist."));
        // The Var built for loop is discarded, not wrapped, so loop.index ends up as the single
        // variable __vexa_loop_index.
        path = parsing::make(parsing::Var{std::string(*variable)}, attribute->span);
      } else {
        path = parsing::make(parsing::GetAttr{std::move(path), std::string(field),
                                              kind == TokenKind::QuestionMarkDot},
                             attribute->span);
      }
    } else if (kind == TokenKind::LeftBracket || kind == TokenKind::QuestionMarkLeftBracket) {
      VEXA_TRY(step, count_expression_step());
      VEXA_TRY(subscript, parse_subscript(std::move(path)));
      path = std::move(*subscript);
    } else if (kind == TokenKind::LeftParen) {
      // A paren directly after the name was handled before the loop, so this one follows a step,
      // as in a.b().
      return std::unexpected(
          fail("Function calls are only allowed at the first element of a chain"));
    } else {
      return path;
    }
  }
}

// Returns the arguments sorted by name, whatever order they were written in: f(b=1, a=2) gives a,
// then b.
std::expected<parsing::KeywordArguments, Error> Parser::parse_call_arguments() {
  VEXA_TRY(open, expect(TokenKind::LeftParen, "("));
  parsing::KeywordArguments arguments;
  // Kept beside the result because a KeywordArgument is built from name and value alone, and the
  // duplicate error needs the span of the earlier one.
  std::vector<std::pair<std::string, Span>> seen;
  for (bool first = true; !current_is(TokenKind::RightParen); first = false) {
    if (!first) {
      VEXA_TRY(comma, expect(TokenKind::Comma, ","));
      // Allows a trailing comma, as in f(a=1,). f(,) still fails, because the first round asks for
      // a name straight away.
      if (current_is(TokenKind::RightParen))
        break;
    }
    VEXA_TRY(name, expect_name());
    const std::string argument(name->text());
    const auto earlier = std::find_if(seen.begin(), seen.end(),
                                      [&](const auto &entry) { return entry.first == argument; });
    if (earlier != seen.end())
      return std::unexpected(
          fail_with_note("Keyword argument `" + argument + "` is defined more than once",
                         name->span, "first defined here", earlier->second));
    seen.emplace_back(argument, name->span);
    VEXA_TRY(assign, expect(TokenKind::Assign, "="));
    VEXA_TRY(value, parse_expression_bp(0));
    const auto position = std::lower_bound(
        arguments.begin(), arguments.end(), argument,
        [](const parsing::KeywordArgument &a, const std::string &n) { return a.name < n; });
    arguments.insert(position, parsing::KeywordArgument{argument, std::move(*value)});
  }
  // Both ways out of the loop have seen the closing paren, so its kind needs no check; end of
  // input fails inside the loop.
  VEXA_TRY(close, advance());
  return arguments;
}

std::expected<parsing::KeywordArguments, Error> Parser::parse_optional_call_arguments() {
  if (!current_is(TokenKind::LeftParen))
    return parsing::KeywordArguments{};
  return parse_call_arguments();
}

ExpressionResult Parser::parse_subscript(parsing::ExpressionPtr target) {
  const bool optional = current_is(TokenKind::QuestionMarkLeftBracket);
  if (optional) {
    VEXA_TRY(bracket, advance());
  } else {
    VEXA_TRY(bracket, expect(TokenKind::LeftBracket, "["));
  }
  // Counts brackets open at the same time, not in a row: a[0][1] drops back between the two, while
  // a[b[c[d[e[0]]]]] is refused at the fifth.
  if (++bracket_depth_ > max_bracket_depth)
    return std::unexpected(fail("Identifiers can only have up to 4 nested brackets."));
  parsing::ExpressionPtr start;
  // A leading colon leaves start null, for a slice without a lower bound. Otherwise an index is
  // required, so a[] fails and GetItem gets a non-null one.
  if (!current_is(TokenKind::Colon)) {
    VEXA_TRY(index, parse_expression_bp(0));
    start = std::move(*index);
  }
  // Read now because target is moved into the new node below.
  const Span target_span = target->span;
  parsing::ExpressionPtr result;
  if (current_is(TokenKind::Colon)) {
    VEXA_TRY(colon, advance());
    parsing::ExpressionPtr end;
    parsing::ExpressionPtr step;
    // Both a[1:] and a[1::2] leave end null.
    if (!current_is(TokenKind::Colon) && !current_is(TokenKind::RightBracket)) {
      VEXA_TRY(bound, parse_expression_bp(0));
      end = std::move(*bound);
    }
    if (current_is(TokenKind::Colon)) {
      VEXA_TRY(second_colon, advance());
      // A second colon makes the step mandatory: a[::] fails, since ] cannot start an expression.
      VEXA_TRY(stride, parse_expression_bp(0));
      step = std::move(*stride);
    }
    VEXA_TRY(close, expect(TokenKind::RightBracket, "]"));
    result = parsing::make(parsing::Slice{std::move(target), std::move(start), std::move(end),
                                          std::move(step), optional},
                           join_spans(target_span, last_span_));
  } else {
    VEXA_TRY(close, expect(TokenKind::RightBracket, "]"));
    result = parsing::make(parsing::GetItem{std::move(target), std::move(start), optional},
                           join_spans(target_span, last_span_));
  }
  --bracket_depth_;
  return result;
}

} // namespace vexa::parsing::detail
