// Why a part of a Fluent text is not valid Fluent.
#pragma once

#include "lib/fluent/ast.h"

#include <string>

namespace fluent {

/// The kinds of syntax error, each with a fixed English text (see
/// ParseError::message).
enum class ParseErrorKind {
  expected_token,                         // argument: the expected character
  expected_char_range,                    // argument: the expected range, e.g. "a-zA-Z"
  expected_message_field,                 // argument: the message identifier
  expected_term_field,                    // argument: the term identifier (no "-")
  forbidden_callee,                       // a call of a lower-case name or of an attribute
  missing_default_variant,                //
  missing_value,                          // an attribute or variant without a pattern
  multiple_default_variants,              //
  message_reference_as_selector,          //
  term_reference_as_selector,             //
  message_attribute_as_selector,          //
  term_attribute_as_placeable,            // { -term.attribute } directly in a placeable
  unterminated_string_literal,            //
  positional_argument_follows_named,      //
  duplicated_named_argument,              // argument: the repeated name
  unknown_escape_sequence,                // argument: the escape as written
  invalid_unicode_escape_sequence,        // argument: the escape as written
  unbalanced_closing_brace,               //
  expected_inline_expression,             //
  expected_simple_expression_as_selector, //
  expected_literal,                       // a named argument's value is not a literal
  nesting_too_deep,                       // placeables and calls nested beyond the parser's limit
};

/// One syntax error: its kind, the text it names (see the kinds) and the
/// bytes it points at (empty at the end of the text).
struct ParseError {
  ParseErrorKind kind = ParseErrorKind::expected_token;
  std::string argument;
  Span span;

  /// The one-line English text of the error, for example
  /// `Expected a token starting with "="`.
  std::string message() const;

  friend bool operator==(const ParseError &, const ParseError &) = default;
};

} // namespace fluent
