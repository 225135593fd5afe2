// Array literals, list comprehensions and map literals; all-constant
// literals fold into one constant.
#include "vexa/src/parsing/detail/parser.h"

#include "vexa/include/value/map.h"

namespace vexa::parsing::detail {
namespace {

// The constant value of a literal whose every element is a plain constant.
std::optional<Value> fold_array(const std::vector<parsing::ArrayItem> &items) {
  std::vector<Value> values;
  values.reserve(items.size());
  for (const parsing::ArrayItem &item : items) {
    // One spread or non-constant element stops the folding; the items are only read here, so the
    // caller can still build an Array node from them. Nested literals fold first, so in `[1, [2,
    // 3]]` the inner array is already a constant when the outer one is tested. An empty list folds
    // to an empty array.
    if (item.spread || !item.value->is<parsing::Const>())
      return std::nullopt;
    values.push_back(item.value->as<parsing::Const>().value);
  }
  return Value::from_array(std::move(values));
}

std::optional<Value> fold_map(const std::vector<parsing::MapItem> &items) {
  Map map(items.size());
  for (const parsing::MapItem &item : items) {
    // An item without a key is a spread, and it prevents folding even when the spread operand is
    // itself a constant.
    if (!item.key || !item.value->is<parsing::Const>())
      return std::nullopt;
    map.insert(*item.key, item.value->as<parsing::Const>().value);
  }
  return Value::from_map(std::move(map));
}

} // namespace

ExpressionResult Parser::parse_collection_literal(Span open) {
  // The depth rises before the elements are parsed, so nested literals see it: in `[[1]]` the
  // inner bracket is parsed at depth 2. Map literals leave the counter alone, so the inner array
  // of `[{"a": [1]}]` also counts as depth 2.
  if (++array_depth_ > max_array_depth)
    return std::unexpected(fail("Arrays can have a maximum of 2 dimensions."));
  std::vector<parsing::ArrayItem> items;
  for (bool first = true; !current_is(TokenKind::RightBracket); first = false) {
    // A comma is required between elements and allowed after the last one: `[1, 2,]` is accepted,
    // while `[,]` fails because the first pass goes straight to an expression.
    if (!first) {
      VEXA_TRY(comma, expect(TokenKind::Comma, ","));
      if (current_is(TokenKind::RightBracket))
        break;
    }
    const bool spread = current_is(TokenKind::Spread);
    if (spread) {
      VEXA_TRY(dots, advance());
    }
    VEXA_TRY(element, parse_expression_bp(0));
    // Only a single, unspread first element can start a comprehension. In `[a, b for x in y]` the
    // `for` is met where a comma is expected and is reported as an error.
    if (first && !spread && current_is_ident("for"))
      return parse_comprehension(open, std::move(*element));
    items.push_back(parsing::ArrayItem{std::move(*element), spread});
  }
  // Leaving the bracket lowers the depth again, so siblings do not add up: in `[[1], [2]]` both
  // inner arrays are at depth 2.
  --array_depth_;
  VEXA_TRY(close, advance());
  // last_span_ now belongs to the `]` just consumed, so the literal's span includes both brackets.
  const Span span = join_spans(open, last_span_);
  if (auto constant = fold_array(items))
    return parsing::make(parsing::Const{std::move(*constant)}, span);
  return parsing::make(parsing::Array{std::move(items)}, span);
}

std::expected<std::string, Error> Parser::parse_comprehension_name() {
  return parse_reserved_checked_name("used as a list comprehension variable.");
}

ExpressionResult Parser::parse_comprehension(Span open, parsing::ExpressionPtr element) {
  --array_depth_; // the comprehension's own bracket no longer counts
  VEXA_TRY(for_token, advance());
  parsing::ListComprehension node;
  node.element = std::move(element);
  VEXA_TRY(first, parse_comprehension_name());
  // With one name, the name is bound to the value. With two, as in `k, v`, the first is the key
  // and the second the value, so the first name can't be stored until the comma has been looked
  // for.
  if (current_is(TokenKind::Comma)) {
    VEXA_TRY(comma, advance());
    VEXA_TRY(second, parse_comprehension_name());
    node.key = std::move(*first);
    node.value = std::move(*second);
  } else {
    node.value = std::move(*first);
  }
  VEXA_TRY(in, expect_ident("in"));
  // Power 1 keeps the conditional expression out, so `if` stays the filter.
  VEXA_TRY(iterable, parse_expression_bp(1));
  node.iterable = std::move(*iterable);
  if (current_is_ident("if")) {
    VEXA_TRY(if_token, advance());
    // The same power applies to the filter, so it can't take in a conditional expression either; a
    // second `if` is left over and fails at the `]` check below.
    VEXA_TRY(condition, parse_expression_bp(1));
    node.condition = std::move(*condition);
  }
  // A second `for` would fail at the `]` check anyway; catching it first gives a message that
  // names the limit.
  if (current_is_ident("for")) {
    VEXA_TRY(second_for, advance());
    return std::unexpected(fail("List comprehensions support only a single `for` clause."));
  }
  VEXA_TRY(close, expect(TokenKind::RightBracket, "]"));
  return parsing::make(std::move(node), join_spans(open, last_span_));
}

ExpressionResult Parser::parse_map_literal(Span open) {
  std::vector<parsing::MapItem> items;
  for (bool first = true; !current_is(TokenKind::RightBrace); first = false) {
    if (!first) {
      VEXA_TRY(comma, expect(TokenKind::Comma, ","));
      if (current_is(TokenKind::RightBrace))
        break;
    }
    // A spread is stored without a key, in its written position among the other entries, so their
    // relative order is kept.
    if (current_is(TokenKind::Spread)) {
      VEXA_TRY(dots, advance());
      VEXA_TRY(spread, parse_expression_bp(0));
      items.push_back(parsing::MapItem{std::nullopt, std::move(*spread)});
      continue;
    }
    // Keys are single literal tokens, not expressions. A bare name such as `{a: 1}` is refused and
    // not read as a variable or a string.
    VEXA_TRY(key_token, advance());
    std::optional<MapKey> key;
    if (key_token->kind == TokenKind::String)
      key = MapKey::from_string(key_token->text());
    else if (key_token->kind == TokenKind::Integer)
      key = MapKey::from_i64(key_token->integer);
    else if (key_token->kind == TokenKind::Bool)
      key = MapKey::from_bool(key_token->boolean);
    else
      return std::unexpected(
          found_but(*key_token, "expected `...`, a string, an integer or a bool."));
    VEXA_TRY(colon, expect(TokenKind::Colon, ":"));
    VEXA_TRY(value, parse_expression_bp(0));
    items.push_back(parsing::MapItem{std::move(key), std::move(*value)});
  }
  VEXA_TRY(close, advance());
  const Span span = join_spans(open, last_span_);
  // An empty `{}` folds as well, since no item stands in the way.
  if (auto constant = fold_map(items))
    return parsing::make(parsing::Const{std::move(*constant)}, span);
  return parsing::make(parsing::MapLiteral{std::move(items)}, span);
}

} // namespace vexa::parsing::detail
