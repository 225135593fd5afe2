// Component definitions: `{% component name(parameters) { metadata } %}`.
#include "vexa/src/parsing/detail/parser.h"

#include "lib/ascii/ascii.h"
#include "vexa/include/value/map.h"

namespace vexa::parsing::detail {
namespace {

constexpr std::string_view endcomponent_end[] = {"endcomponent"};

// Infers a parameter's type from its default when none is declared. The result is never Number,
// because a value is either an integer or a float.
std::optional<ParameterType> type_of_default(const Value &value) {
  switch (value.kind()) {
  case ValueKind::Bool:
    return ParameterType::Bool;
  case ValueKind::U64:
  case ValueKind::I64:
  case ValueKind::U128:
  case ValueKind::I128:
    return ParameterType::Integer;
  case ValueKind::F64:
    return ParameterType::Float;
  case ValueKind::String:
    return ParameterType::String;
  case ValueKind::Array:
    return ParameterType::Array;
  case ValueKind::Map:
    return ParameterType::Map;
  case ValueKind::Bytes:
    return ParameterType::Bytes;
  // A none default says nothing about the type, so the parameter stays untyped.
  default:
    return std::nullopt;
  }
}

} // namespace

std::expected<std::pair<std::string, Span>, Error> Parser::parse_component_name() {
  VEXA_TRY(first, expect_name());
  std::string name(first->text());
  const Span start = first->span;
  // A dot commits to a further part, so `ui.` without a name after it is an error. `ui.card` gives
  // the name "ui.card" and a span from `ui` to `card`.
  while (current_is(TokenKind::Dot)) {
    VEXA_TRY(dot, advance());
    VEXA_TRY(part, expect_name());
    name += '.';
    name += part->text();
  }
  return std::pair{std::move(name), join_spans(start, last_span_)};
}

std::expected<ComponentDefinition, Error> Parser::parse_component_definition(Span keyword) {
  // Definitions are allowed only outside other tags, which also rules out a definition inside a
  // definition or a block.
  if (!open_tags_.empty())
    return std::unexpected(open_tag_error("Component definitions cannot be written in another tag.",
                                          keyword, open_tags_.back()));
  // This entry lets a child template's component hold ordinary content, and its kind is what
  // parse_block searches for when it refuses blocks inside a component.
  open_tags_.push_back(OpenTag{OpenTagKind::ComponentDefinition, keyword, "component definition"});
  ComponentDefinition definition;
  VEXA_TRY(name, parse_component_name());
  definition.name = name->first;
  if (auto first = component_names_.find(definition.name); first != component_names_.end())
    return std::unexpected(
        fail_with_note("Template already contains a component named `" + definition.name + "`",
                       last_span_, "first defined here", first->second));
  // The place of the first definition is kept so that a later duplicate can point back to it. It
  // is recorded before the rest of the definition is parsed.
  component_names_.emplace(definition.name, last_span_);
  VEXA_TRY(open, expect(TokenKind::LeftParen, "("));
  // The list parser consumes the closing parenthesis itself, so the next token is either the
  // metadata's `{` or the `%}`.
  VEXA_TRY(parameters, parse_parameter_list(definition));
  VEXA_TRY(metadata, parse_metadata(definition));
  VEXA_TRY(close, expect(TokenKind::TagEnd, "%}"));
  VEXA_TRY(body, parse_body(EndTest{endcomponent_end}));
  definition.body = std::move(*body);
  VEXA_TRY(end, advance());
  // The name after the end keyword is optional and may be dotted; if present it must equal the
  // full opening name. The final `%}` is left unread.
  if (current_is(TokenKind::Ident)) {
    VEXA_TRY(closing, parse_component_name());
    if (closing->first != definition.name)
      return std::unexpected(fail_at("component was named `" + definition.name +
                                         "` in the opening tag, found `" + closing->first +
                                         "` as name in the end tag",
                                     closing->second));
  }
  open_tags_.pop_back();
  return definition;
}

std::expected<void, Error> Parser::parse_parameter_list(ComponentDefinition &definition) {
  // Holds the span of each parameter name for the duplicate message, since the definition itself
  // stores no positions.
  std::map<std::string, Span> seen;
  for (bool first = true;; first = false) {
    if (current_is(TokenKind::RightParen))
      break;
    // A trailing comma is allowed, and so is an empty list.
    if (!first) {
      VEXA_TRY(comma, expect(TokenKind::Comma, ","));
      if (current_is(TokenKind::RightParen))
        break;
    }
    // The rest parameter has to close the list, so its parser takes the `)` as well and this
    // function returns without reading one.
    if (current_is(TokenKind::Spread))
      return parse_rest_parameter(definition);
    VEXA_TRY(parameter, parse_parameter(definition, seen));
  }
  VEXA_TRY(close, advance());
  return {};
}

std::expected<void, Error> Parser::parse_rest_parameter(ComponentDefinition &definition) {
  VEXA_TRY(dots, advance());
  VEXA_TRY(name, expect_name());
  const std::string rest(name->text());
  if (rest == "body")
    return std::unexpected(fail("The name `body` is reserved for component body content."));
  // Checking the parameters read so far is enough, because the test below allows none to follow
  // the rest parameter.
  if (definition.parameters.contains(rest))
    return std::unexpected(
        fail("Rest parameter `" + rest + "` conflicts with an existing parameter."));
  definition.rest_parameter = rest;
  if (!current_is(TokenKind::RightParen))
    return std::unexpected(
        fail_at("Rest parameter must be the last parameter in component definition.", name->span));
  // Consumes the `)` on behalf of parse_parameter_list, which has already handed over.
  VEXA_TRY(close, advance());
  return {};
}

std::expected<void, Error> Parser::parse_parameter(ComponentDefinition &definition,
                                                   std::map<std::string, Span> &seen) {
  ComponentParameter parameter;
  // The parts come in a fixed order, all but the name optional: `@size: integer = 3` has the
  // marker, the name, the type and the default.
  if (current_is(TokenKind::At)) {
    VEXA_TRY(at, advance());
    parameter.implicit = true;
  }
  VEXA_TRY(name, expect_name());
  const std::string parameter_name(name->text());
  if (parameter_name == "body")
    return std::unexpected(fail("The name `body` is reserved for component body content."));
  if (auto first = seen.find(parameter_name); first != seen.end())
    return std::unexpected(
        fail_with_note("Component argument `" + parameter_name + "` is defined more than once",
                       name->span, "first defined here", first->second));
  seen.emplace(parameter_name, name->span);
  if (current_is(TokenKind::Colon)) {
    VEXA_TRY(colon, advance());
    VEXA_TRY(type, parse_parameter_type());
    parameter.type = *type;
  }
  if (current_is(TokenKind::Assign)) {
    VEXA_TRY(assign, advance());
    VEXA_TRY(value, parse_default_value());
    parameter.default_value = std::move(*value);
  }
  if (parameter.default_value) {
    const Value &value = *parameter.default_value;
    // Without a declared type the default decides it: `n = 3` becomes Integer, `n = 1.5` Float,
    // and `n = none` stays untyped. With a declared type the default must suit it: `n: number = 3`
    // passes, `n: float = 3` fails, and none passes for any type.
    if (!parameter.type)
      parameter.type = type_of_default(value);
    else if (!parameter_type_accepts(*parameter.type, value))
      return std::unexpected(fail("Default value for `" + parameter_name + "` has type `" +
                                  std::string(default_kind_name(value)) +
                                  "` but the argument has type `" +
                                  std::string(parameter_type_name(*parameter.type)) + "`"));
  }
  // The name can't be in the map yet, because duplicates were turned away through `seen`; emplace
  // would otherwise keep the old entry silently.
  definition.parameters.emplace(parameter_name, std::move(parameter));
  return {};
}

std::expected<ParameterType, Error> Parser::parse_parameter_type() {
  VEXA_TRY(next, peek());
  // The token is inspected before it is consumed, so the error can carry the span of the token
  // that is not a name.
  if ((*next)->kind != TokenKind::Ident)
    return std::unexpected(fail_at("Found " + std::string(describe_token((*next)->kind)) +
                                       " but the only types allowed are: string, bool, integer, "
                                       "float, number, bytes, array and map",
                                   (*next)->span));
  VEXA_TRY(name, advance());
  // Type names are matched without regard to ASCII case, so `String` works like `string`; the
  // error below repeats the name as written.
  const auto type = parameter_type_from_name(ascii::to_lower(name->text()));
  if (!type)
    return std::unexpected(fail("Found " + std::string(name->text()) +
                                " but the only types allowed are: string, bool, integer, float, "
                                "number, array, map and bytes"));
  return *type;
}

std::expected<Value, Error> Parser::parse_default_value() {
  VEXA_TRY(next, peek());
  const Token &token = **next;
  // The first switch only decides whether the token may start a default. Collections and negative
  // numbers return from it directly, while accepted single tokens break out and are read by the
  // second switch.
  switch (token.kind) {
  case TokenKind::LeftBracket:
    return parse_literal_collection("default argument", true);
  case TokenKind::LeftBrace:
    return parse_literal_collection("default argument", false);
  case TokenKind::Minus: {
    VEXA_TRY(minus, advance());
    VEXA_TRY(number, peek());
    if ((*number)->kind != TokenKind::Integer && (*number)->kind != TokenKind::Float)
      return std::unexpected(fail_at("Found " + std::string(describe_token((*number)->kind)) +
                                         " but `-` can only be followed by an integer or a float",
                                     (*number)->span));
    VEXA_TRY(literal, advance());
    if (literal->kind == TokenKind::Float)
      return Value::from_f64(-literal->number);
    // The negation is done on unsigned values, where wrapping is defined: 5 becomes 2^64 - 5,
    // which converts back to -5. Negating the lowest 64-bit integer as a signed value would
    // overflow; here it yields itself.
    return Value::from_i64(
        static_cast<std::int64_t>(0ULL - static_cast<std::uint64_t>(literal->integer)));
  }
  case TokenKind::String:
  case TokenKind::Integer:
  case TokenKind::Float:
  case TokenKind::Bool:
    break;
  case TokenKind::Ident:
    // None arrives as an ordinary identifier, so its spellings are compared by text; `None` and
    // `null` are accepted beside `none`. Other identifiers fall through to the error, since a
    // default can't refer to a variable.
    if (token.text() == "none" || token.text() == "None" || token.text() == "null")
      break;
    [[fallthrough]];
  default:
    return std::unexpected(fail_at("Found " + std::string(describe_token(token.kind)) +
                                       " but component default arguments can only be one of: "
                                       "string, bool, integer, float, array or map",
                                   token.span));
  }
  VEXA_TRY(literal, advance());
  switch (literal->kind) {
  case TokenKind::String:
    return Value::from_string(literal->text());
  case TokenKind::Integer:
    return Value::from_i64(literal->integer);
  case TokenKind::Float:
    return Value::from_f64(literal->number);
  case TokenKind::Bool:
    return Value::from_bool(literal->boolean);
  // Only the identifiers for none accepted above get this far.
  default:
    return Value::none();
  }
}

// An array or map literal that must fold into one constant.
std::expected<Value, Error> Parser::parse_literal_collection(std::string_view label, bool array) {
  VEXA_TRY(open, advance());
  // Both literal parsers expect their opening bracket to have been consumed and use its span as
  // the start of theirs.
  VEXA_TRY(literal, array ? parse_collection_literal(open->span) : parse_map_literal(open->span));
  // Folding serves as the test for literal content: `[1, "a"]` has become a constant, while `[1,
  // x]` is still an Array node and is refused. List comprehensions and literals that contain a
  // spread are refused for the same reason.
  if (!(*literal)->is<parsing::Const>())
    return std::unexpected(fail_at("Invalid " + std::string(label) + ": this " +
                                       (array ? "array" : "map") +
                                       " should only contain literal values.",
                                   (*literal)->span));
  // The node is discarded after this, so its value can be moved out instead of copied.
  return std::move((*literal)->as<parsing::Const>().value);
}

std::expected<void, Error> Parser::parse_metadata(ComponentDefinition &definition) {
  // Metadata is optional; without a `{` nothing is consumed and the definition's map stays empty.
  if (!current_is(TokenKind::LeftBrace))
    return {};
  VEXA_TRY(map, parse_literal_collection("component metadata", false));
  // Keys may be strings, integers or bools but are stored by their display text. If two of them
  // display alike, the later entry replaces the earlier one.
  for (const MapEntry &entry : map->as_map().entries())
    definition.metadata.insert_or_assign(key_display(entry.key), entry.value);
  return {};
}

} // namespace vexa::parsing::detail
