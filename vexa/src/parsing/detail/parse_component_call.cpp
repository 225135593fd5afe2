// Component calls: the tag form with a body and the self-closing expression form.
#include "vexa/src/parsing/detail/parser.h"

namespace vexa::parsing::detail {

std::expected<parsing::ExpressionPtr, Error> Parser::parse_attribute_value() {
  VEXA_TRY(next, peek());
  const Token &token = **next;
  if (token.kind == TokenKind::String) {
    VEXA_TRY(literal, advance());
    return parsing::make(parsing::Const{Value::from_string(literal->text())}, literal->span);
  }
  // Apart from a quoted string, a value needs braces: `n={5}` is accepted, `n=5` is not.
  if (token.kind != TokenKind::LeftBrace)
    return std::unexpected(fail_at("Expected \"string\" or {expression} but found " +
                                       std::string(describe_token(token.kind)),
                                   token.span));
  VEXA_TRY(open, advance());
  VEXA_TRY(value, parse_whole_expression());
  VEXA_TRY(close, expect(TokenKind::RightBrace, "}"));
  return std::move(*value);
}

std::expected<std::vector<parsing::MapItem>, Error> Parser::parse_component_attributes() {
  std::vector<parsing::MapItem> attributes;
  // The loop stops at the first token that can't start an attribute and leaves it unread. It
  // reports no error for that token; each caller checks for the ending its own form needs.
  for (;;) {
    if (current_is(TokenKind::Ident)) {
      VEXA_TRY(name, advance());
      const std::string attribute(name->text());
      parsing::ExpressionPtr value;
      if (current_is(TokenKind::Assign)) {
        VEXA_TRY(assign, advance());
        VEXA_TRY(written, parse_attribute_value());
        value = std::move(*written);
      } else {
        // An attribute without a value is shorthand for the variable of the same name: `title`
        // means the same as `title={title}`.
        value = parsing::make(parsing::Var{attribute}, name->span);
      }
      attributes.push_back(parsing::MapItem{MapKey::from_string(attribute), std::move(value)});
    } else if (current_is(TokenKind::LeftBrace)) {
      VEXA_TRY(open, advance());
      VEXA_TRY(dots, expect(TokenKind::Spread, "..."));
      VEXA_TRY(spread, parse_whole_expression());
      VEXA_TRY(close, expect(TokenKind::RightBrace, "}"));
      // As in map literals, a missing key marks a spread. The list keeps the written order, and
      // repeated names are not checked here.
      attributes.push_back(parsing::MapItem{std::nullopt, std::move(*spread)});
    } else {
      return attributes;
    }
  }
}

std::expected<parsing::Node, Error> Parser::parse_component_call_tag(Span less_than) {
  VEXA_TRY(name, parse_component_name());
  VEXA_TRY(attributes, parse_component_attributes());
  VEXA_TRY(greater, expect(TokenKind::Gt, ">"));
  VEXA_TRY(close, expect(TokenKind::TagEnd, "%}"));
  // The entry goes on only after the opening tag is complete, so it covers just the body. It also
  // makes a component definition inside the body an error, because a definition requires an empty
  // stack.
  open_tags_.push_back(OpenTag{OpenTagKind::Named, less_than, "component body"});
  // This body has no end keyword; the flag asks for the closing component tag instead. The token
  // that starts that tag is still unread when parse_body returns.
  VEXA_TRY(body, parse_body(EndTest{{}, true}));
  open_tags_.pop_back();
  // parse_body also returns normally at the end of input, so a missing closing tag shows up as
  // having no current token.
  if (current() == nullptr)
    return std::unexpected(fail("Unclosed component '" + name->first + "'"));
  VEXA_TRY(closing_start, advance());
  VEXA_TRY(closing, parse_component_name());
  // Names are compared in full dotted form, so `ui.card` can't be closed by `card`.
  if (closing->first != name->first)
    return std::unexpected(fail_at("Closing tag '" + closing->first +
                                       "' doesn't match opening tag '" + name->first + "'",
                                   closing->second));
  // The `%}` after this `>` stays unread, as with other tags.
  VEXA_TRY(end, expect(TokenKind::Gt, ">"));
  parsing::ComponentCall call;
  call.name = name->first;
  call.arguments = std::move(*attributes);
  call.body = std::move(*body);
  // The call is an expression, so it is wrapped in Emit to stand in a body just as a `{{ ... }}`
  // output does.
  return parsing::Node{
      parsing::Emit{parsing::make(std::move(call), join_spans(less_than, last_span_))}};
}

ExpressionResult Parser::parse_component_call_expression(Span less_than) {
  VEXA_TRY(name, parse_component_name());
  VEXA_TRY(attributes, parse_component_attributes());
  VEXA_TRY(next, peek());
  const Token &token = **next;
  if (token.kind == TokenKind::Div) {
    VEXA_TRY(slash, advance());
    VEXA_TRY(end, expect(TokenKind::Gt, ">"));
    parsing::ComponentCall call;
    call.name = name->first;
    call.arguments = std::move(*attributes);
    // No body is set in this form, and the flag lets later stages tell it from a tag-form call
    // whose body is empty.
    call.self_closing = true;
    return parsing::make(std::move(call), join_spans(less_than, last_span_));
  }
  // A plain `>` is singled out so that the message can point to the tag form; other tokens get the
  // general error below.
  if (token.kind == TokenKind::Gt) {
    VEXA_TRY(greater, advance());
    return std::unexpected(fail("Components with body content must use tag syntax: {% "
                                "<component()> %}...{% </component> %}"));
  }
  return std::unexpected(fail_at(
      "Found " + std::string(describe_token(token.kind)) + " but expected `/` or `>`", token.span));
}

} // namespace vexa::parsing::detail
