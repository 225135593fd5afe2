/*
 * Writes a parsed Fluent tree as compact text, so that a test can compare a whole tree with one
 * string. A resource is described entry by entry, and each entry descends through its patterns and
 * expressions; these call each other recursively, since a placeable holds an expression and a
 * variant holds a pattern. The result is a notation for comparison, not Fluent source to be parsed
 * again.
 */
#include "lib/fluent/testing/describe.h"

namespace fluent::testing {

namespace {

// Newlines, quotes and backslashes are escaped, so text of several lines stays on one line and its
// end is unambiguous.
std::string quote(const std::string &text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\n')
      out += "\\n";
    else if (c == '"' || c == '\\')
      out += std::string("\\") + c;
    else
      out += c;
  }
  return out + "\"";
}

// Declared ahead because inline expressions and full expressions contain each other, as do call
// arguments and inline expressions.
std::string describe_expression(const Expression &expression);

std::string describe_arguments(const CallArguments &arguments);

std::string describe_inline(const InlineExpression &expression) {
  struct Visitor {
    // The value goes out as stored, without the escaping that quote() gives to text elements.
    std::string operator()(const StringLiteral &node) const { return "\"" + node.value + "\""; }
    std::string operator()(const NumberLiteral &node) const { return node.value; }
    std::string operator()(const VariableReference &node) const { return "$" + node.id.name; }
    std::string operator()(const MessageReference &node) const {
      return node.id.name + (node.attribute ? "." + node.attribute->name : "");
    }
    std::string operator()(const TermReference &node) const {
      return "-" + node.id.name + (node.attribute ? "." + node.attribute->name : "") +
             (node.arguments ? describe_arguments(*node.arguments) : "");
    }
    std::string operator()(const FunctionReference &node) const {
      return node.id.name + describe_arguments(node.arguments);
    }
    std::string operator()(const Placeable &node) const {
      return "{" + describe_expression(*node.expression) + "}";
    }
  };
  return std::visit(Visitor{}, expression.kind);
}

std::string describe_arguments(const CallArguments &arguments) {
  std::string out = "(";
  // The text starts as "(", so a size above 1 means that an argument has already been written and
  // a comma is due.
  auto separate = [&] {
    if (out.size() > 1)
      out += ", ";
  };
  for (const InlineExpression &argument : arguments.positional) {
    separate();
    out += describe_inline(argument);
  }
  // Named arguments follow the positional ones, giving for example "($n, minimumFractionDigits:
  // 2)".
  for (const NamedArgument &argument : arguments.named) {
    separate();
    out += argument.name.name + ": " + describe_inline(*argument.value);
  }
  return out + ")";
}

std::string describe_key(const VariantKey &key) {
  if (const auto *name = std::get_if<Identifier>(&key.kind))
    return name->name;
  // A key is either an identifier or a number; std::get would throw if it held anything else.
  return std::get<NumberLiteral>(key.kind).value;
}

std::string describe_expression(const Expression &expression) {
  if (const auto *inline_expression = std::get_if<InlineExpression>(&expression.kind))
    return describe_inline(*inline_expression);
  const auto &select = std::get<SelectExpression>(expression.kind);
  std::string out = describe_inline(select.selector) + " ->";
  // The star marks the default variant. A select on $n with two variants reads: $n -> [one] "a"
  // *[other] "b".
  for (const Variant &variant : select.variants)
    out += std::string(variant.is_default ? " *[" : " [") + describe_key(variant.key) + "] " +
           describe(variant.value);
  return out;
}

// Works for any node with an optional comment. The trailing space lets the caller append the entry
// directly, and without a comment nothing is added.
template <class Node> std::string describe_fields(const Node &node) {
  std::string out;
  if (node.comment)
    out += "(# " + quote(node.comment->content) + ") ";
  return out;
}

std::string describe_attributes(const std::vector<Attribute> &attributes) {
  std::string out;
  for (const Attribute &attribute : attributes)
    out += " ." + attribute.id.name + " = " + describe(attribute.value);
  return out;
}

// Each kind of entry starts with its own word, so a term, a comment and junk with the same content
// still differ. A message without a value has no " = " part, only its attributes.
std::string describe_entry(const Entry &entry) {
  if (const auto *message = std::get_if<Message>(&entry))
    return describe_fields(*message) + "message " + message->id.name +
           (message->value ? " = " + describe(*message->value) : "") +
           describe_attributes(message->attributes);
  if (const auto *term = std::get_if<Term>(&entry))
    return describe_fields(*term) + "term -" + term->id.name + " = " + describe(term->value) +
           describe_attributes(term->attributes);
  if (const auto *comment = std::get_if<Comment>(&entry)) {
    // Indexed by the numeric value of the comment's level, so the order here must match that
    // enumeration.
    static constexpr const char *kLevels[] = {"comment", "group", "resource"};
    return std::string(kLevels[static_cast<int>(comment->level)]) + " " + quote(comment->content);
  }
  return "junk " + quote(std::get<Junk>(entry).content);
}

} // namespace

std::string describe(const Pattern &pattern) {
  std::string out;
  for (const PatternElement &element : pattern.elements) {
    // The space separates elements and is not part of the text, which is quoted: "Hi " {$name}.
    if (!out.empty())
      out += ' ';
    if (const auto *text = std::get_if<TextElement>(&element))
      out += quote(text->value);
    else
      out += "{" + describe_expression(*std::get<Placeable>(element).expression) + "}";
  }
  return out;
}

std::string describe(const Resource &resource) {
  std::string out;
  for (const Entry &entry : resource.body) {
    // Entries are joined by newlines with none at the end, so an empty resource gives an empty
    // string.
    if (!out.empty())
      out += '\n';
    out += describe_entry(entry);
  }
  return out;
}

} // namespace fluent::testing
