// Placeables, select expressions, inline expressions, literals and call
// arguments.
#include "lib/fluent/detail/parser.h"

#include "lib/ascii/ascii.h"
#include "lib/fluent/detail/chars.h"
#include "lib/utf8/utf8.h"

#include <algorithm>
#include <utility>

namespace fluent::detail {

namespace {

// Deep enough for any hand-written message, shallow enough that neither
// this parser nor the formatter can run out of stack.
constexpr int kMaxParseDepth = 100;

/// Counts one level of nesting for as long as it lives.
class DepthGuard {
public:
  // The counter is the parser's own, held by reference. Since the destructor lowers it, the many
  // early returns on errors cannot leave it too high.
  explicit DepthGuard(int &depth) : depth_(depth) { ++depth_; }
  ~DepthGuard() { --depth_; }
  // A copy would lower the counter twice for a single raise.
  DepthGuard(const DepthGuard &) = delete;
  DepthGuard &operator=(const DepthGuard &) = delete;

private:
  int &depth_;
};

// Gives the error for an expression that may not stand before "->", or nothing. Literals,
// variables, function calls and term attributes pass; message references, whole terms and nested
// placeables do not.
std::optional<ParseErrorKind> selector_error(const InlineExpression &selector) {
  if (const auto *message = std::get_if<MessageReference>(&selector.kind))
    return message->attribute ? ParseErrorKind::message_attribute_as_selector
                              : ParseErrorKind::message_reference_as_selector;
  if (const auto *term = std::get_if<TermReference>(&selector.kind); term && !term->attribute)
    return ParseErrorKind::term_reference_as_selector;
  if (std::holds_alternative<Placeable>(selector.kind))
    return ParseErrorKind::expected_simple_expression_as_selector;
  return std::nullopt;
}

// Tells whether -term.attribute stands by itself. As a selector it sits inside a SelectExpression,
// so the first get_if fails and { -term.attribute -> ... } stays allowed.
bool is_term_attribute(const Expression &expression) {
  const auto *inline_expression = std::get_if<InlineExpression>(&expression.kind);
  if (!inline_expression)
    return false;
  const auto *term = std::get_if<TermReference>(&inline_expression->kind);
  return term && term->attribute;
}

} // namespace

// Must be called with pos_ on the "{", which is stepped over unchecked. Nested braces come back
// here through parse_expression and parse_inline_expression, where the depth is counted.
Parsed<Placeable> Parser::parse_placeable() {
  const std::size_t start = pos_++;
  skip_blank();
  auto expression = parse_expression();
  if (!expression)
    return std::unexpected(std::move(expression.error()));
  if (is_term_attribute(*expression))
    return std::unexpected(
        ParseError{ParseErrorKind::term_attribute_as_placeable, {}, expression->span()});
  skip_blank();
  if (auto close = expect('}'); !close)
    return std::unexpected(std::move(close.error()));
  return Placeable{Box<Expression>(std::move(*expression)), span_from(start)};
}

Parsed<Expression> Parser::parse_expression() {
  const std::size_t start = pos_;
  auto selector = parse_inline_expression();
  if (!selector)
    return std::unexpected(std::move(selector.error()));
  // The arrow may come after blanks, which must be skipped to look for it. If there is none, pos_
  // returns to here and the expression is handed back as it is.
  const std::size_t after_selector = pos_;
  skip_blank();
  if (peek() != '-' || peek(1) != '>') {
    pos_ = after_selector;
    return Expression{std::move(*selector)};
  }
  // Checked only once the arrow is seen, because { message } is a valid placeable while { message
  // -> ... } is not.
  if (auto kind = selector_error(*selector))
    return std::unexpected(ParseError{*kind, {}, selector->span()});
  pos_ += 2;
  skip_blank_inline();
  // The line end is only tested; the skip_blank in parse_variants steps over it.
  if (!at_newline())
    return std::unexpected(error_here(ParseErrorKind::expected_token, "\\n"));
  auto variants = parse_variants(start);
  if (!variants)
    return std::unexpected(std::move(variants.error()));
  // back() needs a variant to exist, which holds because parse_variants fails when it has met no
  // default. The span ends with the last variant, leaving out the blanks before "}".
  const std::size_t end = variants->back().span.end();
  return Expression{
      SelectExpression{std::move(*selector), std::move(*variants), Span{start, end - start}}};
}

// Reads variants until no "[" or "*" follows. `select_start` serves only the missing-default
// error, whose span then covers the whole select expression.
Parsed<std::vector<Variant>> Parser::parse_variants(std::size_t select_start) {
  std::vector<Variant> variants;
  bool has_default = false;
  for (;;) {
    // Blanks are skipped to look for another variant; when there is none, pos_ goes back here so
    // that they stay unread for the caller.
    const std::size_t before = pos_;
    skip_blank();
    const std::size_t start = pos_;
    const bool is_default = peek() == '*';
    if (is_default)
      ++pos_;
    if (peek() != '[') {
      // After a "*" only a variant can follow, so a missing "[" is an error here, whereas without
      // the "*" it just ends the list.
      if (is_default)
        return std::unexpected(error_here(ParseErrorKind::expected_token, "["));
      pos_ = before;
      break;
    }
    // The span is one byte long and marks the second "*" itself.
    if (is_default && has_default)
      return std::unexpected(
          ParseError{ParseErrorKind::multiple_default_variants, {}, Span{start, 1}});
    has_default = has_default || is_default;
    auto key = parse_variant_key();
    if (!key)
      return std::unexpected(std::move(key.error()));
    skip_blank_inline();
    auto value = parse_required_pattern();
    if (!value)
      return std::unexpected(std::move(value.error()));
    const std::size_t end = value->span.end();
    variants.push_back(
        Variant{std::move(*key), std::move(*value), is_default, Span{start, end - start}});
  }
  if (!has_default)
    return std::unexpected(
        ParseError{ParseErrorKind::missing_default_variant, {}, span_from(select_start)});
  return variants;
}

// Must be called with pos_ on the "[". One character decides the kind of key, since identifiers
// start with a letter and so never with a digit or "-".
Parsed<VariantKey> Parser::parse_variant_key() {
  const std::size_t start = pos_++;
  skip_blank();
  VariantKey key;
  if (ascii::is_digit(peek()) || peek() == '-') {
    auto number = parse_number_literal();
    if (!number)
      return std::unexpected(std::move(number.error()));
    key.kind = std::move(*number);
  } else {
    auto name = parse_identifier();
    if (!name)
      return std::unexpected(std::move(name.error()));
    key.kind = std::move(*name);
  }
  skip_blank();
  if (auto close = expect(']'); !close)
    return std::unexpected(std::move(close.error()));
  key.span = span_from(start);
  return key;
}

Parsed<InlineExpression> Parser::parse_inline_expression() {
  // Nested placeables and call arguments all pass through this method, so counting here bounds the
  // recursion. The count is raised before the test: depth 100 still parses and 101 is refused.
  const DepthGuard guard(depth_);
  if (depth_ > kMaxParseDepth)
    return std::unexpected(error_here(ParseErrorKind::nesting_too_deep));
  const char c = peek();
  if (c == '"') {
    auto literal = parse_string_literal();
    if (!literal)
      return std::unexpected(std::move(literal.error()));
    return InlineExpression{std::move(*literal)};
  }
  // Must come before the test for a lone "-": -1 is a number, while -brand is a term reference.
  if (ascii::is_digit(c) || (c == '-' && ascii::is_digit(peek(1)))) {
    auto literal = parse_number_literal();
    if (!literal)
      return std::unexpected(std::move(literal.error()));
    return InlineExpression{std::move(*literal)};
  }
  if (c == '-')
    return parse_term_reference();
  if (c == '$') {
    const std::size_t start = pos_++;
    auto id = parse_identifier();
    if (!id)
      return std::unexpected(std::move(id.error()));
    return InlineExpression{VariableReference{std::move(*id), span_from(start)}};
  }
  if (c == '{') {
    auto placeable = parse_placeable();
    if (!placeable)
      return std::unexpected(std::move(placeable.error()));
    return InlineExpression{std::move(*placeable)};
  }
  if (ascii::is_letter(c))
    return parse_message_or_function();
  return std::unexpected(error_here(ParseErrorKind::expected_inline_expression));
}

// Must be called with pos_ on the "-", which belongs to the span but not to the identifier. The
// attribute is read before the arguments, so -term.attribute(...) is accepted.
Parsed<InlineExpression> Parser::parse_term_reference() {
  const std::size_t start = pos_++;
  auto id = parse_identifier();
  if (!id)
    return std::unexpected(std::move(id.error()));
  TermReference term{std::move(*id), std::nullopt, std::nullopt, {}};
  if (peek() == '.') {
    ++pos_;
    auto attribute = parse_identifier();
    if (!attribute)
      return std::unexpected(std::move(attribute.error()));
    term.attribute = std::move(*attribute);
  }
  if (call_arguments_follow()) {
    auto arguments = parse_call_arguments();
    if (!arguments)
      return std::unexpected(std::move(arguments.error()));
    term.arguments = std::move(*arguments);
  }
  term.span = span_from(start);
  return InlineExpression{std::move(term)};
}

// Reads the name first and lets what follows decide: "." makes it a message attribute, "(" a
// function call, and anything else a plain message reference.
Parsed<InlineExpression> Parser::parse_message_or_function() {
  const std::size_t start = pos_;
  auto id = parse_identifier();
  if (!id)
    return std::unexpected(std::move(id.error()));
  if (peek() == '.') {
    ++pos_;
    auto attribute = parse_identifier();
    if (!attribute)
      return std::unexpected(std::move(attribute.error()));
    // Only functions and terms take arguments, so message.attribute(...) is refused, with a span
    // over both names.
    if (call_arguments_follow())
      return std::unexpected(ParseError{ParseErrorKind::forbidden_callee, {}, span_from(start)});
    return InlineExpression{
        MessageReference{std::move(*id), std::move(*attribute), span_from(start)}};
  }
  if (!call_arguments_follow())
    return InlineExpression{MessageReference{std::move(*id), std::nullopt, span_from(start)}};
  // The upper-case rule applies only once "(" is seen, because lower-case names are valid message
  // references: { shout } parses and { shout(1) } does not.
  if (!is_callee(id->name))
    return std::unexpected(ParseError{ParseErrorKind::forbidden_callee, {}, id->span});
  auto arguments = parse_call_arguments();
  if (!arguments)
    return std::unexpected(std::move(arguments.error()));
  return InlineExpression{
      FunctionReference{std::move(*id), std::move(*arguments), span_from(start)}};
}

Parsed<StringLiteral> Parser::parse_string_literal() {
  const std::size_t start = pos_++;
  for (;;) {
    if (at_end() || at_newline())
      return std::unexpected(
          ParseError{ParseErrorKind::unterminated_string_literal, {}, span_from(start)});
    if (peek() == '"')
      break;
    // An escape is consumed whole, so the quote in \" does not end the string. It is only checked
    // here; the literal keeps it as written.
    if (peek() == '\\') {
      if (auto escape = parse_escape(); !escape)
        return std::unexpected(std::move(escape.error()));
    } else {
      ++pos_;
    }
  }
  ++pos_;
  // With the opening quote at 0, "ab" leaves pos_ at 4, so substr(1, 2) takes the text without its
  // quotes, while the span covers all four bytes.
  return StringLiteral{std::string(text_.substr(start + 1, pos_ - start - 2)), span_from(start)};
}

// Checks one escape sequence and moves past it. It returns the new position, though
// parse_string_literal looks only at whether it failed.
Parsed<std::size_t> Parser::parse_escape() {
  const std::size_t start = pos_++;
  const char kind = peek();
  if (kind == '"' || kind == '\\')
    return ++pos_;
  auto escape_error = [&](ParseErrorKind error_kind) {
    const std::size_t end =
        at_end() || at_newline() ? pos_ : pos_ + utf8::decode(text_, pos_).length;
    return std::unexpected(ParseError{error_kind, std::string(text_.substr(start, end - start)),
                                      Span{start, end - start}});
  };
  if (kind != 'u' && kind != 'U')
    return escape_error(ParseErrorKind::unknown_escape_sequence);
  ++pos_;
  const std::size_t digits = kind == 'u' ? 4 : 6;
  for (std::size_t i = 0; i < digits; ++i) {
    if (!ascii::is_hex_digit(peek()))
      return escape_error(ParseErrorKind::invalid_unicode_escape_sequence);
    ++pos_;
  }
  return pos_;
}

Parsed<NumberLiteral> Parser::parse_number_literal() {
  const std::size_t start = pos_;
  if (peek() == '-')
    ++pos_;
  // Used for the integer part and for the fraction. Both need at least one digit, so "-" and "1."
  // fail.
  auto digits = [&]() -> Parsed<void> {
    if (!ascii::is_digit(peek()))
      return std::unexpected(error_here(ParseErrorKind::expected_char_range, "0-9"));
    while (ascii::is_digit(peek()))
      ++pos_;
    return {};
  };
  if (auto integer = digits(); !integer)
    return std::unexpected(std::move(integer.error()));
  if (peek() == '.') {
    ++pos_;
    if (auto fraction = digits(); !fraction)
      return std::unexpected(std::move(fraction.error()));
  }
  return NumberLiteral{std::string(text_.substr(start, pos_ - start)), span_from(start)};
}

// Looks ahead over spaces and line ends without moving pos_, so that blanks after a plain
// reference stay unread and outside its span. A newline length of 0 ends the loop.
bool Parser::call_arguments_follow() const {
  std::size_t at = pos_;
  for (;;) {
    if (at < text_.size() && text_[at] == ' ')
      ++at;
    else if (std::size_t length = newline_length_at(at))
      at += length;
    else
      return at < text_.size() && text_[at] == '(';
  }
}

Parsed<CallArguments> Parser::parse_call_arguments() {
  // Callers have already seen the "(" through call_arguments_follow, so after the blanks pos_
  // stands on it and the increment steps over it.
  skip_blank();
  const std::size_t start = pos_++;
  CallArguments arguments;
  for (;;) {
    skip_blank();
    // Tested at the start of each round, which accepts an empty list and also a trailing comma, as
    // in (1, ).
    if (peek() == ')')
      break;
    auto expression = parse_inline_expression();
    if (!expression)
      return std::unexpected(std::move(expression.error()));
    // add_argument looks for ":" right at pos_, so the blanks before it must be gone by then.
    skip_blank();
    if (auto added = add_argument(arguments, std::move(*expression)); !added)
      return std::unexpected(std::move(added.error()));
    skip_blank();
    if (peek() == ',') {
      ++pos_;
      continue;
    }
    if (peek() != ')')
      return std::unexpected(error_here(ParseErrorKind::expected_token, ")"));
  }
  ++pos_;
  arguments.span = span_from(start);
  return arguments;
}

Parsed<void> Parser::add_argument(CallArguments &arguments, InlineExpression expression) {
  const auto *name = std::get_if<MessageReference>(&expression.kind);
  // An argument name has been parsed as a message reference, and only the ":" after it shows what
  // it is. In "1: 2" the 1 is no name, so it becomes positional and the caller then reports the
  // ":" where it expects ")".
  if (peek() != ':' || !name || name->attribute) {
    if (!arguments.named.empty())
      return std::unexpected(
          ParseError{ParseErrorKind::positional_argument_follows_named, {}, expression.span()});
    arguments.positional.push_back(std::move(expression));
    return {};
  }
  ++pos_;
  skip_blank();
  auto value = parse_argument_literal();
  if (!value)
    return std::unexpected(std::move(value.error()));
  // Compared after the value is read, so a malformed value is reported before a repeated name.
  const bool repeated =
      std::any_of(arguments.named.begin(), arguments.named.end(),
                  [&](const NamedArgument &seen) { return seen.name.name == name->id.name; });
  if (repeated)
    return std::unexpected(
        ParseError{ParseErrorKind::duplicated_named_argument, name->id.name, name->id.span});
  const std::size_t start = name->span.offset;
  // Copied because `name` points to const, so a move from it would copy anyway.
  Identifier id = name->id;
  arguments.named.push_back(
      NamedArgument{std::move(id), Box<InlineExpression>(std::move(*value)), span_from(start)});
  return {};
}

// Narrower than parse_inline_expression: a "-" can only begin a number here, so style: -brand
// fails for want of a digit instead of being read as a term.
Parsed<InlineExpression> Parser::parse_argument_literal() {
  if (peek() == '"') {
    auto literal = parse_string_literal();
    if (!literal)
      return std::unexpected(std::move(literal.error()));
    return InlineExpression{std::move(*literal)};
  }
  if (ascii::is_digit(peek()) || peek() == '-') {
    auto literal = parse_number_literal();
    if (!literal)
      return std::unexpected(std::move(literal.error()));
    return InlineExpression{std::move(*literal)};
  }
  return std::unexpected(error_here(ParseErrorKind::expected_literal));
}

} // namespace fluent::detail
