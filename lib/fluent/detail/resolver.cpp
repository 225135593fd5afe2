// Patterns, expressions and values.
#include "lib/fluent/detail/resolver.h"

#include <algorithm>

namespace fluent::detail {

namespace {

// Bounds a formatting call: protects against messages that expand
// exponentially through references, and keeps recursion off the stack's end.
constexpr int kMaxPlaceables = 100;
constexpr int kMaxFormatDepth = 500;

constexpr std::string_view kFirstStrongIsolate = "\u2068";
constexpr std::string_view kPopDirectionalIsolate = "\u2069";

/// References and string literals carry no directionality of their own that
/// needs isolating from the surrounding text.
bool needs_isolation(const Expression &expression) {
  const auto *inline_expression = std::get_if<InlineExpression>(&expression.kind);
  if (!inline_expression)
    return true;
  const auto &kind = inline_expression->kind;
  return !std::holds_alternative<MessageReference>(kind) &&
         !std::holds_alternative<TermReference>(kind) &&
         !std::holds_alternative<StringLiteral>(kind);
}

/// Counts one level of recursion for as long as it lives.
class Nesting {
public:
  explicit Nesting(int &depth) : depth_(depth) { ++depth_; }
  ~Nesting() { --depth_; }
  Nesting(const Nesting &) = delete;
  Nesting &operator=(const Nesting &) = delete;

private:
  int &depth_;
};

} // namespace

void Resolver::write_top(const Pattern &pattern, std::string &out) {
  active_.push_back(&pattern);
  write_pattern(pattern, out);
  active_.pop_back();
}

void Resolver::report(ResolverErrorKind kind, std::string id, std::string attribute) {
  errors_.push_back(ResolverError{kind, std::move(id), std::move(attribute)});
}

bool Resolver::count_placeable() {
  if (aborted_)
    return false;
  if (++placeables_ > kMaxPlaceables || depth_ > kMaxFormatDepth) {
    report(ResolverErrorKind::too_many_placeables);
    aborted_ = true;
    return false;
  }
  return true;
}

void Resolver::write_pattern(const Pattern &pattern, std::string &out) {
  const bool isolate = bundle_.use_isolating() && pattern.elements.size() > 1;
  for (const PatternElement &element : pattern.elements) {
    if (const auto *text = std::get_if<TextElement>(&element)) {
      out += text->value;
      continue;
    }
    if (!count_placeable())
      return;
    const Expression &expression = *std::get<Placeable>(element).expression;
    const bool wrap = isolate && needs_isolation(expression);
    if (wrap)
      out += kFirstStrongIsolate;
    write_expression(expression, out);
    if (wrap)
      out += kPopDirectionalIsolate;
  }
}

void Resolver::write_expression(const Expression &expression, std::string &out) {
  const Nesting nesting(depth_);
  if (const auto *select = std::get_if<SelectExpression>(&expression.kind)) {
    if (const Pattern *variant = select_variant(*select))
      write_pattern(*variant, out);
    else
      out += "{???}";
    return;
  }
  write_inline(std::get<InlineExpression>(expression.kind), out);
}

void Resolver::write_inline(const InlineExpression &expression, std::string &out) {
  const Nesting nesting(depth_);
  if (const auto *message = std::get_if<MessageReference>(&expression.kind)) {
    write_message_reference(*message, out);
  } else if (const auto *term = std::get_if<TermReference>(&expression.kind)) {
    write_term_reference(*term, out);
  } else if (const auto *variable = std::get_if<VariableReference>(&expression.kind)) {
    const Value *value = find_variable(variable->id.name);
    if (value && !value->is_none())
      write_value(*value, {}, out);
    else
      out += "{$" + variable->id.name + "}";
  } else if (const auto *call = std::get_if<FunctionReference>(&expression.kind)) {
    if (auto result = call_function(*call))
      write_value(*result, call->id.name, out);
    else
      out += "{" + call->id.name + "()}";
  } else if (const auto *placeable = std::get_if<Placeable>(&expression.kind)) {
    if (count_placeable())
      write_expression(*placeable->expression, out);
  } else {
    write_value(resolve_inline(expression), {}, out);
  }
}

void Resolver::write_value(const Value &value, std::string_view function, std::string &out) {
  if (const std::string *text = value.text())
    out += *text;
  else if (const Number *number = value.number())
    out += bundle_.format_number(*number);
  else
    out.append(function).append("()");
}

Value Resolver::resolve_inline(const InlineExpression &expression) {
  const Nesting nesting(depth_);
  if (const auto *literal = std::get_if<StringLiteral>(&expression.kind)) {
    std::string text;
    append_unescaped(literal->value, text);
    return Value(std::move(text));
  }
  if (const auto *literal = std::get_if<NumberLiteral>(&expression.kind))
    return Value(number_from_literal(literal->value));
  if (const auto *variable = std::get_if<VariableReference>(&expression.kind)) {
    const Value *value = find_variable(variable->id.name);
    return value ? *value : Value();
  }
  if (const auto *call = std::get_if<FunctionReference>(&expression.kind))
    return call_function(*call).value_or(Value());
  std::string text;
  write_inline(expression, text);
  return Value(std::move(text));
}

const Value *Resolver::find_variable(std::string_view name) {
  const Arguments *scope = locals_ ? locals_ : arguments_;
  if (scope)
    if (const auto found = scope->find(name); found != scope->end())
      return &found->second;
  // A term may leave its parameters unset; only the caller's variables must
  // all be given.
  if (!locals_)
    report(ResolverErrorKind::unknown_variable, std::string(name));
  return nullptr;
}

} // namespace fluent::detail
