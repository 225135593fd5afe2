// The binding-power expression parser: primaries, prefix and infix
// operators, tests, filters and the conditional expression.
#include "vexa/src/parsing/detail/parser.h"

namespace vexa::parsing::detail {
namespace {

// Turns tokens into expression trees by precedence climbing: one operand is read, then operators
// are folded onto it while their left power reaches the caller's minimum. Operands and nested
// expressions go through parse_expression_bp, which keeps the depth and step counters, while
// parse_expression runs the loop and parse_primary reads the operand at its head. Filters, tests
// and conditionals take the tree built so far by move and return a larger one that contains it.
enum class InfixKind : std::uint8_t { Binary, Filter, Test };

struct Infix {
  InfixKind kind;
  std::uint8_t left;
  std::uint8_t right;
  // Meaningful only for Binary. Filters and tests keep the default, so kind has to be checked
  // before op is read.
  parsing::BinaryOperator op = parsing::BinaryOperator::Add;
};

// A right power one above the left groups to the left: in a - b - c the operand after the first
// minus is read at 12, the second minus has 11, and the result is (a - b) - c. An empty result
// ends the expression.
std::optional<Infix> infix_operator(const Token &token) {
  using Op = parsing::BinaryOperator;
  const auto binary = [](std::uint8_t left, std::uint8_t right, Op op) {
    return Infix{InfixKind::Binary, left, right, op};
  };
  if (token.kind == TokenKind::Ident) {
    const std::string_view word = token.text();
    if (word == "or")
      return binary(1, 2, Op::Or);
    if (word == "and")
      return binary(3, 4, Op::And);
    if (word == "in")
      return binary(5, 6, Op::In);
    // Power 5 puts tests below arithmetic and comparisons: a + 1 is odd tests the sum, because the
    // operand after + is read at 12 and stops before is.
    if (word == "is")
      return Infix{InfixKind::Test, 5, 0};
    return std::nullopt;
  }
  switch (token.kind) {
  case TokenKind::Eq:
    return binary(7, 8, Op::Eq);
  case TokenKind::Ne:
    return binary(7, 8, Op::NotEq);
  case TokenKind::Lt:
    return binary(7, 8, Op::Lt);
  case TokenKind::Gt:
    return binary(7, 8, Op::Gt);
  case TokenKind::Lte:
    return binary(7, 8, Op::Lte);
  case TokenKind::Gte:
    return binary(7, 8, Op::Gte);
  case TokenKind::Plus:
    return binary(11, 12, Op::Add);
  case TokenKind::Minus:
    return binary(11, 12, Op::Sub);
  case TokenKind::Mul:
    return binary(13, 14, Op::Mul);
  case TokenKind::Div:
    return binary(13, 14, Op::Div);
  case TokenKind::FloorDiv:
    return binary(13, 14, Op::FloorDiv);
  case TokenKind::Mod:
    return binary(13, 14, Op::Mod);
  case TokenKind::Tilde:
    return binary(13, 14, Op::StrConcat);
  case TokenKind::Power:
    // Right power below left makes powers group to the right: the operand is read at 15, so a
    // second power operator, at 16, is absorbed into it.
    return binary(16, 15, Op::Pow);
  case TokenKind::Pipe:
    // At 17 a filter binds tighter than the other infix operators, so a + b | f filters only b.
    // Unary minus reads its operand at 20, so -a | f filters the negated value.
    return Infix{InfixKind::Filter, 17, 0};
  default:
    return std::nullopt;
  }
}

parsing::ExpressionPtr negate_not(parsing::ExpressionPtr operand, Span span) {
  return parsing::make(parsing::UnaryOperation{parsing::UnaryOperator::Not, std::move(operand)},
                       span);
}

} // namespace

ExpressionResult Parser::parse_expression_bp(std::uint8_t min_power) {
  if (expression_depth_ == 0) {
    expression_steps_ = 0;
    expression_depth_ = 1;
  } else {
    // The call that would open level 41 is refused before the counter changes, so the decrements
    // of the outer calls still balance.
    if (expression_depth_ + 1 > max_expression_depth)
      return std::unexpected(fail("The expression is too complex"));
    ++expression_depth_;
  }
  ExpressionResult result = parse_expression(min_power);
  // Runs on failure too, because the result is held instead of returned early.
  --expression_depth_;
  return result;
}

// Chains such as a + b + c deepen the tree in a loop without recursing, so the depth limit does
// not bound them. Step 256 passes and step 257 fails.
std::expected<void, Error> Parser::count_expression_step() {
  if (++expression_steps_ > max_expression_steps)
    return std::unexpected(fail("The expression is too complex"));
  return {};
}

ExpressionResult Parser::parse_expression(std::uint8_t min_power) {
  const Span first = current() != nullptr ? current()->span : last_span_;
  VEXA_TRY(lhs, parse_primary());
  parsing::ExpressionPtr expression = std::move(*lhs);
  bool pending_not = false;
  for (;;) {
    const Token *token = current();
    // Null means end of input or a reader error; either one stays in current_ and is reported by
    // the next call that needs a token.
    if (token == nullptr)
      return expression;
    // No power check here: a subscript binds tighter than all operators, so -(a)[0] negates the
    // element. Paths read their own brackets, which leaves operands like (a) or f() to this
    // branch.
    if (token->kind == TokenKind::LeftBracket) {
      VEXA_TRY(step, count_expression_step());
      VEXA_TRY(subscript, parse_subscript(std::move(expression)));
      expression = std::move(*subscript);
      continue;
    }
    if (token->kind == TokenKind::Ident && token->text() == "not") {
      // 5 is the left power of in, so "not in" gives way to an outer call exactly where in would.
      if (min_power > 5)
        return expression;
      const Token *next = lookahead();
      // Settled before advance, which moves the peeked token into current_ and leaves next
      // dangling.
      const bool in_follows =
          next != nullptr && next->kind == TokenKind::Ident && next->text() == "in";
      VEXA_TRY(not_token, advance());
      if (!in_follows)
        return std::unexpected(fail("`not` is only valid here as part of `not in`"));
      // The next round handles in as an ordinary operator, and the flag then wraps its result in
      // Not.
      pending_not = true;
      continue;
    }
    if (token->kind == TokenKind::Ident && token->text() == "if") {
      // The conditional binds loosest. In a + b if c else d, b is read at 12 and returns here, so
      // the whole sum becomes the true branch.
      if (min_power != 0)
        return expression;
      return parse_ternary(first, std::move(expression));
    }
    const std::optional<Infix> infix = infix_operator(*token);
    if (!infix || infix->left < min_power)
      return expression;
    VEXA_TRY(step, count_expression_step());
    VEXA_TRY(op_token, advance());
    if (infix->kind == InfixKind::Filter) {
      VEXA_TRY(filtered, parse_filter_call(std::move(expression)));
      expression = std::move(*filtered);
      continue;
    }
    if (infix->kind == InfixKind::Test) {
      VEXA_TRY(tested, parse_test(first, std::move(expression)));
      expression = std::move(*tested);
      continue;
    }
    VEXA_TRY(rhs, parse_expression_bp(infix->right));
    // Parentheses leave no node, so a ~ (not b) is refused as well, while a ~ -1 passes because
    // parse_prefix has folded it into a constant.
    if (infix->op == parsing::BinaryOperator::StrConcat && (*rhs)->is<parsing::UnaryOperation>())
      return std::unexpected(
          fail(std::string("`").append(parsing::display((*rhs)->as<parsing::UnaryOperation>().op)) +
               "` is not allowed after `~`"));
    const Span span = join_spans(first, last_span_);
    expression = parsing::make(
        parsing::BinaryOperation{infix->op, std::move(expression), std::move(*rhs)}, span);
    if (pending_not) {
      expression = negate_not(std::move(expression), span);
      pending_not = false;
    }
  }
}

ExpressionResult Parser::parse_primary() {
  VEXA_TRY(token, advance());
  const Span span = token->span;
  switch (token->kind) {
  case TokenKind::Ident: {
    const std::string_view word = token->text();
    if (word == "not")
      return parse_prefix(parsing::UnaryOperator::Not, span);
    if (word == "none" || word == "None" || word == "null")
      return parsing::make(parsing::Const{Value::none()}, span);
    return parse_identifier_path(*token);
  }
  case TokenKind::String:
    return parsing::make(parsing::Const{Value::from_string(token->text())}, span);
  case TokenKind::Integer:
    return parsing::make(parsing::Const{Value::from_i64(token->integer)}, span);
  case TokenKind::Float:
    return parsing::make(parsing::Const{Value::from_f64(token->number)}, span);
  case TokenKind::Bool:
    return parsing::make(parsing::Const{Value::from_bool(token->boolean)}, span);
  case TokenKind::Minus:
    return parse_prefix(parsing::UnaryOperator::Minus, span);
  // In operand position < cannot be a comparison, as the loop in parse_expression takes those, so
  // it has to open a component call.
  case TokenKind::Lt:
    if (!current_is(TokenKind::Ident))
      return std::unexpected(fail("Found `<` but expected identifier after it for component "
                                  "call. Use `<` for comparisons in proper context."));
    return parse_component_call_expression(span);
  case TokenKind::LeftParen: {
    VEXA_TRY(inner, parse_expression_bp(0));
    VEXA_TRY(close, expect(TokenKind::RightParen, ")"));
    return std::move(*inner);
  }
  case TokenKind::LeftBracket:
    return parse_collection_literal(span);
  case TokenKind::LeftBrace:
    return parse_map_literal(span);
  default:
    return std::unexpected(found_but(*token, "expected one of: integer, float, string, bool, "
                                             "ident, `-`, `not`, `<`, `{`, `[` or `(`"));
  }
}

ExpressionResult Parser::parse_prefix(parsing::UnaryOperator op, Span op_span) {
  // Only adjacent prefixes are refused; not (-a) passes, since a parenthesis comes between them.
  if (current_is(TokenKind::Minus) || current_is_ident("not"))
    return std::unexpected(fail_at("`-` and `not` cannot be used consecutively.", current()->span));
  const bool minus = op == parsing::UnaryOperator::Minus;
  // 20 is above the infix powers, so minus takes just its operand. 5 lets not cover comparisons,
  // in and is but stops it at and: not a == b and c means (not (a == b)) and c.
  VEXA_TRY(operand, parse_expression_bp(minus ? 20 : 5));
  const Span span = join_spans(op_span, last_span_);
  parsing::Expression &inner = **operand;
  if (minus && inner.is<parsing::Const>()) {
    const Value &value = inner.as<parsing::Const>().value;
    // Unsigned arithmetic wraps, so the smallest 64-bit integer maps to itself, where signed
    // negation would be undefined behaviour.
    if (value.is(ValueKind::I64)) {
      const auto negated =
          static_cast<std::int64_t>(0ULL - static_cast<std::uint64_t>(value.as_i64()));
      return parsing::make(parsing::Const{Value::from_i64(negated)}, span);
    }
    if (value.is(ValueKind::F64))
      return parsing::make(parsing::Const{Value::from_f64(-value.as_f64())}, span);
  }
  return parsing::make(parsing::UnaryOperation{op, std::move(*operand)}, span);
}

ExpressionResult Parser::parse_filter_call(parsing::ExpressionPtr input) {
  VEXA_TRY(name, expect_name());
  const Span name_span = name->span;
  VEXA_TRY(kwargs, parse_optional_call_arguments());
  return parsing::make(
      parsing::FilterCall{std::move(input), std::string(name->text()), std::move(*kwargs)},
      join_spans(name_span, last_span_));
}

ExpressionResult Parser::parse_test(Span first, parsing::ExpressionPtr input) {
  bool negated = false;
  // The flag is applied after the test is built, so x is not odd becomes Not over the test odd.
  if (current_is_ident("not")) {
    VEXA_TRY(not_token, advance());
    negated = true;
  }
  VEXA_TRY(name, expect_name());
  const Span name_span = name->span;
  VEXA_TRY(kwargs, parse_optional_call_arguments());
  parsing::ExpressionPtr test = parsing::make(
      parsing::TestCall{std::move(input), std::string(name->text()), std::move(*kwargs)},
      join_spans(name_span, last_span_));
  if (negated)
    return negate_not(std::move(test), join_spans(first, last_span_));
  return test;
}

// The true branch was complete before if was seen. The else part is read at 0, so a if b else c if
// d else e nests the second conditional in the first one's else branch.
ExpressionResult Parser::parse_ternary(Span first, parsing::ExpressionPtr if_true) {
  VEXA_TRY(if_token, advance());
  VEXA_TRY(condition, parse_expression_bp(0));
  VEXA_TRY(else_token, expect_ident("else"));
  VEXA_TRY(if_false, parse_expression_bp(0));
  return parsing::make(
      parsing::Ternary{std::move(*condition), std::move(if_true), std::move(*if_false)},
      join_spans(first, last_span_));
}

} // namespace vexa::parsing::detail
