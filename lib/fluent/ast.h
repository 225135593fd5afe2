// The syntax tree of a Fluent resource (Project Fluent, syntax 1.0).
//
// Every node owns its text, so a tree outlives the source it was parsed
// from, and carries the byte span it was read from, so that callers can point
// diagnostics at the source. Identifiers, string literals and number literals
// keep their raw text as written: escape sequences are resolved only when a
// message is formatted.
#pragma once

#include "lib/fluent/box.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace fluent {

/// A byte range of the source text: `length` bytes from `offset`.
struct Span {
  std::size_t offset = 0;
  std::size_t length = 0;

  std::size_t end() const { return offset + length; }
  friend bool operator==(const Span &, const Span &) = default;
};

/// A name of a message, term, attribute, variable, function, variant key or
/// named argument: an ASCII letter followed by letters, digits, "_" and "-".
/// A term's identifier has no leading "-".
struct Identifier {
  std::string name;
  Span span;
};

/// A quoted string; `value` is the text between the quotes with its escape
/// sequences as written.
struct StringLiteral {
  std::string value;
  Span span;
};

/// A number as written: an optional "-", digits, and optionally "." and more
/// digits.
struct NumberLiteral {
  std::string value;
  Span span;
};

/// $name.
struct VariableReference {
  Identifier id;
  Span span;
};

/// name or name.attribute.
struct MessageReference {
  Identifier id;
  std::optional<Identifier> attribute;
  Span span;
};

struct InlineExpression;
struct Expression;

/// name: value in a call's argument list. The parser only accepts string and
/// number literals as values.
struct NamedArgument {
  Identifier name;
  Box<InlineExpression> value;
  Span span;
};

/// The parenthesised argument list of a function or term reference:
/// positional arguments first, then named ones with distinct names.
struct CallArguments {
  std::vector<InlineExpression> positional;
  std::vector<NamedArgument> named;
  Span span;
};

/// NAME(arguments). Function names are upper-case identifiers.
struct FunctionReference {
  Identifier id;
  CallArguments arguments;
  Span span;
};

/// -name, -name.attribute, optionally followed by arguments that become the
/// term's parameters.
struct TermReference {
  Identifier id;
  std::optional<Identifier> attribute;
  std::optional<CallArguments> arguments;
  Span span;
};

/// { expression }, in a pattern or nested inside another placeable.
struct Placeable {
  Box<Expression> expression;
  Span span;
};

/// An expression that may stand inside a placeable, as a selector or as a
/// call argument.
struct InlineExpression {
  using Kind = std::variant<StringLiteral, NumberLiteral, FunctionReference, MessageReference,
                            TermReference, VariableReference, Placeable>;
  Kind kind;

  /// The bytes the expression was read from.
  Span span() const;
};

/// Literal text of a pattern, with line ends normalised to "\n" and the
/// common indentation of its block lines removed.
struct TextElement {
  std::string value;
  Span span;
};

using PatternElement = std::variant<TextElement, Placeable>;

/// The value of a message, term, attribute or variant: text and placeables in
/// order. Adjacent text is merged, so two text elements never follow each
/// other.
struct Pattern {
  std::vector<PatternElement> elements;
  Span span;
};

/// [key] of a variant: an identifier (a plural category or any other name) or
/// a number.
struct VariantKey {
  std::variant<Identifier, NumberLiteral> kind;
  Span span;
};

/// One variant of a select expression; `is_default` marks the one written
/// with "*".
struct Variant {
  VariantKey key;
  Pattern value;
  bool is_default = false;
  Span span;
};

/// selector -> variants, with exactly one default variant.
struct SelectExpression {
  InlineExpression selector;
  std::vector<Variant> variants;
  Span span;
};

/// The content of a placeable.
struct Expression {
  std::variant<InlineExpression, SelectExpression> kind;

  Span span() const;
};

/// .name = pattern, below a message or term.
struct Attribute {
  Identifier id;
  Pattern value;
  Span span;
};

/// The three kinds of comment line: "#", "##" (group) and "###" (resource).
enum class CommentLevel { comment, group, resource };

/// Consecutive comment lines of one level; `content` holds their texts after
/// the "# " prefix, joined by "\n".
struct Comment {
  CommentLevel level = CommentLevel::comment;
  std::string content;
  Span span;
};

/// name = pattern, with optional attributes; a message has a value, at least
/// one attribute, or both. A "#" comment directly above it (no blank line
/// between) is attached as `comment` instead of standing as its own entry.
/// The span runs from the identifier to the end of the last attribute.
struct Message {
  Identifier id;
  std::optional<Pattern> value;
  std::vector<Attribute> attributes;
  std::optional<Comment> comment;
  Span span;
};

/// -name = pattern, with optional attributes; the span starts at the "-".
struct Term {
  Identifier id;
  Pattern value;
  std::vector<Attribute> attributes;
  std::optional<Comment> comment;
  Span span;
};

/// Text that could not be parsed, from the start of the failed entry to the
/// start of the next line that may begin an entry. Each junk entry matches
/// one error of the parse result.
struct Junk {
  std::string content;
  Span span;
};

using Entry = std::variant<Message, Term, Comment, Junk>;

/// A parsed .ftl text: its entries in source order.
struct Resource {
  std::vector<Entry> body;
};

/// The value of the attribute called `name`, or null. When a message or
/// term repeats an attribute name, the last one counts.
const Pattern *find_attribute(const std::vector<Attribute> &attributes, std::string_view name);

} // namespace fluent
