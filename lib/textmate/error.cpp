/*
 * Forms an error's user-facing text from its kind and subject, inserting the subject unchanged.
 */
#include "lib/textmate/error.h"

namespace textmate {

std::string Error::message() const {
  switch (kind) {
  case Kind::Decompress:
    return "could not decompress the grammar and theme bundle: " + subject;
  case Kind::InvalidBundle:
    return "invalid grammar and theme bundle: " + subject;
  case Kind::ThemeNotFound:
    return "theme '" + subject + "' not found";
  case Kind::LanguageNotFound:
    return "language '" + subject + "' not found";
  }
  // Reached only if `kind` holds none of the listed values.
  return subject;
}

} // namespace textmate
