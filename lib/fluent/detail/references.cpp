// Message, term and function references.
#include "lib/fluent/detail/resolver.h"

#include <algorithm>

namespace fluent::detail {

namespace {

// Builds the source-like text shown when a reference cannot be resolved: prefix "-", id "brand"
// and attribute "title" give "{-brand.title}".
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

// Leaves locals_ alone, so a message referenced from inside a term still sees that term's
// parameters. Every failure reports one error and writes the fallback text instead.
void Resolver::write_message_reference(const MessageReference &reference, std::string &out) {
  const std::string shown = fallback("", reference);
  const Message *message = bundle_.find_message(reference.id.name);
  if (!message) {
    report(ResolverErrorKind::unknown_message, reference.id.name);
    out += shown;
    return;
  }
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

// The term gets a scope of its own even without arguments: an empty map then hides the caller's
// variables. Positional arguments are not resolved at all, so they raise no errors.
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
  // Terms can nest, so the previous scope is kept and put back; parameters dies with this call and
  // locals_ must not go on pointing at it.
  const Arguments *outer = locals_;
  locals_ = &parameters;
  write_referenced(*pattern, shown, out);
  locals_ = outer;
}

// Patterns are compared by address, and only those still being written count. The same term used
// twice in a row is fine, while a pattern that reaches itself ends in the fallback text.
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

// An unknown function returns nullopt before its arguments are resolved, so errors inside them are
// not reported. Of named arguments with the same name, the last one wins.
std::optional<Value> Resolver::call_function(const FunctionReference &reference) {
  const Function *function = bundle_.find_function(reference.id.name);
  if (!function) {
    report(ResolverErrorKind::unknown_function, reference.id.name);
    return std::nullopt;
  }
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
