/*
 * Turns a recorded formatting problem into one line of text. The wording is picked by kind, and
 * the signs that the stored names leave out are put back, so a term with id "brand" is reported as
 * "-brand"; the full message only adds a prefix to that.
 */
#include "lib/fluent/resolver_error.h"

namespace fluent {

std::string ResolverError::problem() const {
  switch (kind) {
  case ResolverErrorKind::unknown_function:
    return "Unknown function: " + id + "()";
  case ResolverErrorKind::unknown_message:
    return "Unknown message: " + id;
  case ResolverErrorKind::unknown_message_attribute:
    return "Unknown attribute: " + id + "." + attribute;
  case ResolverErrorKind::unknown_term:
    return "Unknown term: -" + id;
  case ResolverErrorKind::unknown_term_attribute:
    return "Unknown attribute: -" + id + "." + attribute;
  case ResolverErrorKind::unknown_variable:
    return "Unknown variable: $" + id;
  case ResolverErrorKind::no_value:
    return "No value: " + id;
  case ResolverErrorKind::no_default:
    return "No default";
  case ResolverErrorKind::cyclic:
    return "Cyclical dependency detected";
  case ResolverErrorKind::too_many_placeables:
    return "Too many placeables";
  }
  // Each enumerator returns above, so only a value outside the enumeration gets here.
  return "Unknown problem";
}

std::string ResolverError::message() const {
  return "Resolver error: " + problem();
}

} // namespace fluent
