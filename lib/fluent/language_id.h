// BCP 47 language identifiers (language, script, region, variants), the
// locale of a Fluent bundle.
#pragma once

#include <compare>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace fluent {

/// A language identifier in canonical case: `language` lower-case ("und"
/// when unknown), `script` title-case, `region` upper-case or three digits,
/// `variants` lower-case and sorted. Empty fields are absent.
struct LanguageId {
  std::string language = "und";
  std::string script;
  std::string region;
  std::vector<std::string> variants;

  /// The canonical tag: "en", "sr-Latn-RS", "de-DE-1996".
  std::string to_string() const;

  friend bool operator==(const LanguageId &, const LanguageId &) = default;
  friend auto operator<=>(const LanguageId &, const LanguageId &) = default;
};

/// Why a text is not a language identifier, in one line.
struct LanguageIdError {
  std::string message;

  friend bool operator==(const LanguageIdError &, const LanguageIdError &) = default;
};

/// Reads a language identifier: subtags separated by "-" or "_", in any
/// case. Extensions, private use and repeated variants are refused.
std::expected<LanguageId, LanguageIdError> parse_language_id(std::string_view text);

} // namespace fluent
