// Errors of the TextMate highlighter: a kind and the name or text it is about.
#pragma once

#include <string>

namespace textmate {

struct Error {
  enum class Kind {
    Decompress,       // the compressed bundle could not be unpacked
    InvalidBundle,    // the unpacked bundle is not a registry this engine reads
    ThemeNotFound,    // no theme has the requested name
    LanguageNotFound, // no grammar has the requested name or alias
  };

  Kind kind;
  // The underlying library's error text, the faulty part of the bundle, or
  // the theme or language name exactly as it was asked for.
  std::string subject;

  // The text shown to a user, for example "theme 'nord2' not found".
  std::string message() const;
};

} // namespace textmate
