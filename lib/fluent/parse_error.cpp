/*
 * Turns a syntax error into its one-line English text. The kind alone picks the sentence, and
 * kinds that name something add the argument in quotes; the span plays no part. The parser's tests
 * compare these texts character by character, so a changed word shows up there.
 */
#include "lib/fluent/parse_error.h"

namespace fluent {

namespace {

// Adds the quotes without escaping, so an argument that itself holds a quote appears as it is.
std::string quoted(const std::string &text) {
  return "\"" + text + "\"";
}

} // namespace

std::string ParseError::message() const {
  switch (kind) {
  case ParseErrorKind::expected_token:
    return "Expected a token starting with " + quoted(argument);
  case ParseErrorKind::expected_char_range:
    return "Expected one of " + quoted(argument);
  case ParseErrorKind::expected_message_field:
    return "Expected a message field for " + quoted(argument);
  case ParseErrorKind::expected_term_field:
    // The argument is the identifier without its dash: for "-term =" the text ends in "term".
    return "Expected a term field for " + quoted(argument);
  case ParseErrorKind::forbidden_callee:
    return "Callee is not allowed here";
  case ParseErrorKind::missing_default_variant:
    return "The select expression must have a default variant";
  case ParseErrorKind::missing_value:
    return "Expected a value";
  case ParseErrorKind::multiple_default_variants:
    return "A select expression can only have one default variant";
  case ParseErrorKind::message_reference_as_selector:
    return "Message references can't be used as a selector";
  case ParseErrorKind::term_reference_as_selector:
    return "Term references can't be used as a selector";
  case ParseErrorKind::message_attribute_as_selector:
    return "Message attributes can't be used as a selector";
  case ParseErrorKind::term_attribute_as_placeable:
    // The wording is the one our callers already show for this error.
    return "Term attributes can't be used as a selector";
  case ParseErrorKind::unterminated_string_literal:
    return "Unterminated string literal";
  case ParseErrorKind::positional_argument_follows_named:
    return "Positional arguments must come before named arguments";
  case ParseErrorKind::duplicated_named_argument:
    return "The " + quoted(argument) + " argument appears twice";
  case ParseErrorKind::unknown_escape_sequence:
    // The argument holds the escape for this kind too, but the text leaves it out.
    return "Unknown escape sequence";
  case ParseErrorKind::invalid_unicode_escape_sequence:
    return "Invalid unicode escape sequence, " + quoted(argument);
  case ParseErrorKind::unbalanced_closing_brace:
    return "Unbalanced closing brace";
  case ParseErrorKind::expected_inline_expression:
    return "Expected an inline expression";
  case ParseErrorKind::expected_simple_expression_as_selector:
    return "Expected a simple expression as selector";
  case ParseErrorKind::expected_literal:
    return "Expected a string or number literal";
  case ParseErrorKind::nesting_too_deep:
    return "Placeables are nested too deeply";
  }
  // The switch names every kind and has no default, so compilers can warn when a new kind is left
  // out. This line is reached just for a value outside the enumeration, and keeps the function
  // from ending without a return.
  return "Unknown syntax error";
}

} // namespace fluent
