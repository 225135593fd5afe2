// Patterns, expressions and values.
#include "lib/fluent/detail/resolver.h"

#include "lib/utf8/utf8.h"
#include <algorithm>
#include <charconv>
#include <cstdint>

namespace fluent::detail {

namespace {

// Bounds a formatting call: protects against messages that expand
// exponentially through references, and keeps recursion off the stack's end.
constexpr int kMaxPlaceables = 100;
// Measured in Nesting levels, not placeables: a literal such as { 5 } takes three, one each from
// write_expression, write_inline and resolve_inline.
constexpr int kMaxFormatDepth = 500;

constexpr std::string_view kFirstStrongIsolate = "\u2068";
constexpr std::string_view kPopDirectionalIsolate = "\u2069";

/// References and string literals carry no directionality of their own that
/// needs isolating from the surrounding text.
bool needs_isolation(const Expression &expression) {
  const auto *inline_expression = std::get_if<InlineExpression>(&expression.kind);
  // What is not inline is a select expression, which is isolated as a whole whatever its chosen
  // variant holds.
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
  // A copy would lower the depth a second time on destruction without having raised it.
  Nesting(const Nesting &) = delete;
  Nesting &operator=(const Nesting &) = delete;

private:
  int &depth_;
};

} // namespace

// The top pattern goes on active_ too, so a message that refers back to itself is caught at the
// first reference instead of being expanded once more.
void Resolver::write_top(const Pattern &pattern, std::string &out) {
  active_.push_back(&pattern);
  write_pattern(pattern, out);
  active_.pop_back();
}

void Resolver::report(ResolverErrorKind kind, std::string id, std::string attribute) {
  errors_.push_back(ResolverError{kind, std::move(id), std::move(attribute)});
}

// Must be asked before each placeable is written. The call that crosses a limit reports the error
// and sets aborted_; later calls fail silently, so the error appears once while the callers
// unwind.
bool Resolver::count_placeable() {
  if (aborted_)
    return false;
  // The count is raised before the test, so the 100th placeable still passes and the 101st aborts.
  // Depth is tested only here, not where Nesting raises it.
  if (++placeables_ > kMaxPlaceables || depth_ > kMaxFormatDepth) {
    report(ResolverErrorKind::too_many_placeables);
    aborted_ = true;
    return false;
  }
  return true;
}

void Resolver::write_pattern(const Pattern &pattern, std::string &out) {
  // A pattern of one element has no surrounding text to protect: "{ $name }" stays bare, while the
  // variable in "Hi { $name }" gets the marks.
  const bool isolate = bundle_.use_isolating() && pattern.elements.size() > 1;
  for (const PatternElement &element : pattern.elements) {
    if (const auto *text = std::get_if<TextElement>(&element)) {
      out += text->value;
      continue;
    }
    // Stops before the opening mark is written, so the isolate marks stay paired even when
    // formatting is cut short. Text already in out is kept.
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

// Shares the expression kinds with resolve_inline: the last branch passes literals there, and
// resolve_inline sends references and placeables back here. A kind that neither handles itself
// would make the two call each other without end.
void Resolver::write_inline(const InlineExpression &expression, std::string &out) {
  const Nesting nesting(depth_);
  if (const auto *message = std::get_if<MessageReference>(&expression.kind)) {
    write_message_reference(*message, out);
  } else if (const auto *term = std::get_if<TermReference>(&expression.kind)) {
    write_term_reference(*term, out);
  } else if (const auto *variable = std::get_if<VariableReference>(&expression.kind)) {
    // A variable that is present but holds none is shown as "{$name}" just like a missing one, but
    // without an error, since find_variable reports only failed lookups.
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
    // A nested placeable counts again on top of the one around it: "{ { $x } }" uses up two of the
    // allowance.
    if (count_placeable())
      write_expression(*placeable->expression, out);
  } else {
    write_value(resolve_inline(expression), {}, out);
  }
}

// A value that is neither text nor number is shown as the name of the function that returned it,
// followed by "()".
void Resolver::write_value(const Value &value, std::string_view function, std::string &out) {
  if (const std::string *text = value.text())
    out += *text;
  else if (const Number *number = value.number())
    out += bundle_.format_number(*number);
  else
    out.append(function).append("()");
}

// Yields a typed value where one is needed, for selectors and arguments, so numbers keep their
// value and options instead of becoming text. A missing variable or unknown function gives a
// default Value, its error already reported.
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
  // Message and term references and nested placeables have no typed value, so they are written to
  // a string and passed on as text.
  std::string text;
  write_inline(expression, text);
  return Value(std::move(text));
}

const Value *Resolver::find_variable(std::string_view name) {
  // The scopes do not chain: inside a term only its parameters are searched, and a name found only
  // among the caller's arguments counts as unset.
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

// Choosing the variant of a select expression.

namespace fluent::detail {

namespace {

/// Compares a selector with a variant key: text with a name by equality, a
/// number with a number key by value and with a name by plural category.
class KeyMatcher {
public:
  // Keeps references only, so the bundle and the selector must outlive the matcher.
  KeyMatcher(const Bundle &bundle, const Value &selector) : bundle_(bundle), selector_(selector) {}

  bool matches(const VariantKey &key) {
    if (const auto *name = std::get_if<Identifier>(&key.kind)) {
      // Text is compared with the name only. A number goes by its plural category, so 1 matches
      // [one] where the bundle's rules put it in that category.
      if (const std::string *text = selector_.text())
        return *text == name->name;
      if (const Number *number = selector_.number())
        return category(*number) == name->name;
      return false;
    }
    // Only the numeric value counts here, not the formatting options. A text selector "1" does not
    // match the key [1].
    const Number *number = selector_.number();
    return number &&
           number_from_literal(std::get<NumberLiteral>(key.kind).value).value == number->value;
  }

private:
  // Worked out on the first name key and then reused. This holds because one matcher serves a
  // single selector, whichever key asks.
  const std::string &category(const Number &number) {
    if (!category_)
      category_ = bundle_.plural_category(number);
    return *category_;
  }

  const Bundle &bundle_;
  const Value &selector_;
  std::optional<std::string> category_;
};

} // namespace

// The first matching variant in source order wins, so [one] placed before [1] can take the number
// 1. The default is used only after every key has failed, or when the selector is none.
const Pattern *Resolver::select_variant(const SelectExpression &select) {
  const Value selector = resolve_inline(select.selector);
  const Variant *fallback = nullptr;
  KeyMatcher matcher(bundle_, selector);
  for (const Variant &variant : select.variants) {
    // The default's own key is still tested below, and if several variants are marked default the
    // first is kept.
    if (variant.is_default && !fallback)
      fallback = &variant;
    if (!selector.is_none() && matcher.matches(variant.key))
      return &variant.value;
  }
  if (!fallback) {
    report(ResolverErrorKind::no_default);
    return nullptr;
  }
  return &fallback->value;
}

} // namespace fluent::detail

// Message, term and function references.

namespace fluent::detail {

namespace {

// For id "menu" and attribute "open" with an empty prefix the result is "{menu.open}".
template <class Reference>
std::string fallback(std::string_view prefix, const Reference &reference) {
  std::string text = "{";
  text.append(prefix).append(reference.id.name);
  if (reference.attribute)
    text.append(".").append(reference.attribute->name);
  text.append("}");
  return text;
}

} // namespace

void Resolver::write_message_reference(const MessageReference &reference, std::string &out) {
  const std::string shown = fallback("", reference);
  const Message *message = bundle_.find_message(reference.id.name);
  if (!message) {
    report(ResolverErrorKind::unknown_message, reference.id.name);
    out += shown;
    return;
  }
  // Stays null when the attribute or value is missing; each branch reports its own error, and both
  // then share the fallback below. A message may consist of attributes alone, so its value is
  // optional.
  const Pattern *pattern = nullptr;
  if (reference.attribute) {
    pattern = find_attribute(message->attributes, reference.attribute->name);
    if (!pattern)
      report(ResolverErrorKind::unknown_message_attribute, reference.id.name,
             reference.attribute->name);
  } else {
    pattern = message->value ? &*message->value : nullptr;
    if (!pattern)
      report(ResolverErrorKind::no_value, reference.id.name);
  }
  if (pattern)
    write_referenced(*pattern, shown, out);
  else
    out += shown;
}

void Resolver::write_term_reference(const TermReference &reference, std::string &out) {
  const std::string shown = fallback("-", reference);
  const Term *term = bundle_.find_term(reference.id.name);
  if (!term) {
    report(ResolverErrorKind::unknown_term, reference.id.name);
    out += shown;
    return;
  }
  const Pattern *pattern = &term->value;
  if (reference.attribute) {
    pattern = find_attribute(term->attributes, reference.attribute->name);
    if (!pattern) {
      report(ResolverErrorKind::unknown_term_attribute, reference.id.name,
             reference.attribute->name);
      out += shown;
      return;
    }
  }
  // Only named arguments become parameters; they are resolved in the
  // caller's scope before the term's own scope is entered.
  Arguments parameters;
  if (reference.arguments)
    for (const NamedArgument &argument : reference.arguments->named)
      parameters.insert_or_assign(argument.name.name, resolve_inline(*argument.value));
  const Arguments *outer = locals_;
  // Set even when parameters is empty: a non-null locals_ is what tells find_variable to ignore
  // the caller's arguments and to report no missing names.
  locals_ = &parameters;
  write_referenced(*pattern, shown, out);
  locals_ = outer;
}

// With a = { b } and b = { a }, formatting a puts a and then b on active_; the inner reference
// finds a there, reports a cycle and writes "{a}".
void Resolver::write_referenced(const Pattern &pattern, const std::string &fallback_text,
                                std::string &out) {
  if (std::find(active_.begin(), active_.end(), &pattern) != active_.end()) {
    report(ResolverErrorKind::cyclic);
    out += fallback_text;
    return;
  }
  active_.push_back(&pattern);
  write_pattern(pattern, out);
  active_.pop_back();
}

std::optional<Value> Resolver::call_function(const FunctionReference &reference) {
  const Function *function = bundle_.find_function(reference.id.name);
  if (!function) {
    report(ResolverErrorKind::unknown_function, reference.id.name);
    return std::nullopt;
  }
  // Arguments are resolved in the current scope, positional ones first and in order, which also
  // fixes the order of their errors.
  std::vector<Value> positional;
  positional.reserve(reference.arguments.positional.size());
  for (const InlineExpression &argument : reference.arguments.positional)
    positional.push_back(resolve_inline(argument));
  Arguments named;
  for (const NamedArgument &argument : reference.arguments.named)
    named.insert_or_assign(argument.name.name, resolve_inline(*argument.value));
  return (*function)(positional, named);
}

} // namespace fluent::detail

namespace fluent::detail {

namespace {

/// Reads the hex digits of \uXXXX or \UXXXXXX at raw[at]; false when they
/// are not all there (only a tree built by hand can hold such an escape).
bool read_hex(std::string_view raw, std::size_t at, std::size_t digits, std::uint32_t &value) {
  if (at + digits > raw.size())
    return false;
  const char *first = raw.data() + at;
  const auto result = std::from_chars(first, first + digits, value, 16);
  // from_chars stops quietly at the first character that is not a hex digit, so "00g1" would pass
  // with a value of 0 without the check on ptr.
  return result.ec == std::errc() && result.ptr == first + digits;
}

} // namespace

void append_unescaped(std::string_view raw, std::string &out) {
  std::size_t at = 0;
  while (at < raw.size()) {
    const std::size_t backslash = raw.find('\\', at);
    // With no backslash left, the length is huge and substr cuts it to the rest of the text.
    out.append(raw.substr(at, backslash - at));
    // A lone backslash at the very end has no character after it to read, so it is kept as it is.
    if (backslash == std::string_view::npos || backslash + 1 >= raw.size()) {
      if (backslash != std::string_view::npos)
        out += '\\';
      return;
    }
    const char kind = raw[backslash + 1];
    const std::size_t digits = kind == 'u' ? 4 : kind == 'U' ? 6 : 0;
    std::uint32_t code_point = 0;
    if (digits && read_hex(raw, backslash + 2, digits, code_point)) {
      const bool scalar = code_point <= 0x10FFFF && (code_point < 0xD800 || code_point > 0xDFFF);
      utf8::append(out, scalar ? code_point : utf8::replacement_character);
      at = backslash + 2 + digits;
    } else {
      // \" and \\ stand for the character; anything else is kept as written.
      if (kind != '"' && kind != '\\')
        out += '\\';
      out += kind;
      at = backslash + 2;
    }
  }
}

} // namespace fluent::detail
