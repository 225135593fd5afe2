// Test helpers: read a TOML text into the raw configuration and show a
// failure as its message and the text its span covers.
#pragma once

#include "src/config/parse/raw_site_config.h"

#include "lib/toml/parse.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>

namespace zarvo::config::testing {

// The [i18n] table that every accepted document needs, to append to cases
// that are about other tables.
inline constexpr std::string_view minimal_i18n =
    "\n[i18n]\ndefault_locale = \"en\"\nlocales.en.direction = \"ltr\"\n";

// A failure as tests compare it: the message and the source text under its
// span ("" for the empty span).
struct Failure {
  std::string message;
  std::string at;

  friend bool operator==(const Failure &, const Failure &) = default;
  friend void PrintTo(const Failure &f, std::ostream *os) {
    *os << "{\"" << f.message << "\" at \"" << f.at << "\"}";
  }
};

inline std::string covered(std::string_view text, toml::Span span) {
  return std::string(text.substr(span.start, span.end - span.start));
}

// Parses `text` (a failing parse fails the test) and reads it with `read`,
// which takes the document's root table.
template <class Read> auto read_document(const std::string &text, Read read) {
  auto document = toml::parse(text);
  EXPECT_TRUE(document) << (document ? "" : document.error().message);
  return read(document->root());
}

// The failure of reading `text` as zarvo.toml, or a test failure when it
// reads.
inline Failure raw_failure(const std::string &text) {
  auto read = read_document(text, read_raw_site_config);
  if (read) {
    ADD_FAILURE() << "read without failure:\n" << text;
    return {};
  }
  const toml::Span span = read.error().span.value_or(toml::Span{});
  return {read.error().message, covered(text, span)};
}

// The raw configuration of `text` followed by the minimal [i18n] table.
inline RawSiteConfig raw_config(const std::string &text) {
  const std::string whole = text + std::string(minimal_i18n);
  auto read = read_document(whole, read_raw_site_config);
  if (!read) {
    ADD_FAILURE() << read.error().message << " in:\n" << whole;
    return {};
  }
  return std::move(*read);
}

// One refused input with the failure it must give.
struct Case {
  std::string text;
  Failure expected;
};

inline void expect_failures(std::span<const Case> cases) {
  for (const Case &c : cases) {
    EXPECT_EQ(raw_failure(c.text), c.expected) << c.text;
  }
}

} // namespace zarvo::config::testing
