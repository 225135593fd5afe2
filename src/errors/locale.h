// The locale that error records carry: one BCP 47 language identifier. The
// configuration parses and canonicalises it; here it is plain data.
#pragma once

#include <compare>
#include <optional>
#include <string>
#include <vector>

namespace zarvo::errors {

struct Locale {
  std::string language; // "und" when the identifier has no language
  std::optional<std::string> script;
  std::optional<std::string> region;
  std::vector<std::string> variants;

  // Language, then script, then region, then variants, each by its text,
  // an absent part first: the order of every map keyed by a locale.
  friend auto operator<=>(const Locale &, const Locale &) = default;
  friend bool operator==(const Locale &, const Locale &) = default;
};

// The identifier's text: its subtags joined with "-" (en, pt-BR).
std::string to_string(const Locale &locale);

// Locale(LanguageIdentifier { language: "en", script: None, region:
// Some("US"), variants: [] })
std::string debug_form(const Locale &locale);

} // namespace zarvo::errors
