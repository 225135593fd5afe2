// What can go wrong while a message is formatted. Formatting never stops at
// such a problem: it writes a fallback text in place of the failed part,
// records the problem and goes on.
#pragma once

#include <string>

namespace fluent {

enum class ResolverErrorKind {
  unknown_function,          // id: the function name
  unknown_message,           // id: the message identifier
  unknown_message_attribute, // id, attribute
  unknown_term,              // id: the term name without "-"
  unknown_term_attribute,    // id, attribute
  unknown_variable,          // id: the variable name without "$"
  no_value,                  // id: a referenced message that has only attributes
  no_default,                // a select expression without default variant
  cyclic,                    // a message or term that refers back to itself
  too_many_placeables,       // more than 100 placeables in one formatting
};

/// One problem met while formatting, with the names it concerns.
struct ResolverError {
  ResolverErrorKind kind = ResolverErrorKind::unknown_message;
  std::string id;
  std::string attribute;

  /// The problem in one line, for example "Unknown variable: $count".
  std::string problem() const;

  /// The same prefixed with "Resolver error: ".
  std::string message() const;

  friend bool operator==(const ResolverError &, const ResolverError &) = default;
};

} // namespace fluent
