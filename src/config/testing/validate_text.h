// Test helpers: validate a zarvo.toml text and show a failure as its
// message and the text its span covers.
#pragma once

#include "src/config/validate.h"

#include "lib/toml/parse.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

namespace zarvo::config::testing {

// The i18n table of most cases: locales en (the default) and de.
inline const std::string i18n = "[i18n]\ndefault_locale = \"en\"\n"
                                "locales.en.direction = \"ltr\"\nlocales.de.direction = \"rtl\"\n";

struct Failure {
  std::string message;
  std::string at; // the text under the span

  friend bool operator==(const Failure &, const Failure &) = default;
  friend void PrintTo(const Failure &f, std::ostream *os) {
    *os << "{\"" << f.message << "\" at \"" << f.at << "\"}";
  }
};

// Parses, reads and validates `text`, which must be well-formed and read.
inline Checked<SiteConfig> validate_text(const std::string &text) {
  auto document = toml::parse(text);
  if (!document) {
    ADD_FAILURE() << document.error().message << " in:\n" << text;
    return std::unexpected(ConfigFailure{});
  }
  auto raw = read_raw_site_config(document->root());
  if (!raw) {
    ADD_FAILURE() << raw.error().message << " in:\n" << text;
    return std::unexpected(ConfigFailure{});
  }
  return validate_site_config(std::move(*raw));
}

inline Failure validation_failure(const std::string &text) {
  auto config = validate_text(text);
  if (config) {
    ADD_FAILURE() << "validated:\n" << text;
    return {};
  }
  const diagnostics::Span span = config.error().span;
  return {config.error().message, text.substr(span.offset, span.length)};
}

inline SiteConfig valid_config(const std::string &text) {
  auto config = validate_text(text);
  if (!config) {
    ADD_FAILURE() << config.error().message << " in:\n" << text;
    return validate_text(i18n).value();
  }
  return std::move(*config);
}

struct Case {
  std::string text;
  Failure expected;
};

inline void expect_failures(std::span<const Case> cases) {
  for (const Case &c : cases) {
    EXPECT_EQ(validation_failure(c.text), c.expected) << c.text;
  }
}

} // namespace zarvo::config::testing
