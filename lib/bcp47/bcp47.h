// BCP 47 language tags read as Unicode language identifiers: a language, an
// optional script and region, and variants; no extensions, no private use.
#pragma once

#include <compare>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bcp47 {

/// One language identifier. Parsed ones are in canonical case.
struct Locale {
  std::string language;              ///< lower case; "und" when it names no language
  std::optional<std::string> script; ///< title case
  std::optional<std::string> region; ///< upper case, or three digits
  std::vector<std::string> variants; ///< lower case, sorted

  /// Language, then script, then region, then variants, each by its text,
  /// an absent part first: the order of every map keyed by a locale.
  friend auto operator<=>(const Locale &, const Locale &) = default;
  friend bool operator==(const Locale &, const Locale &) = default;
};

/// Why a text is not a language identifier, in the parser's words.
struct ParseError {
  std::string message;

  friend bool operator==(const ParseError &, const ParseError &) = default;
};

/// Reads a language identifier: a language of 2, 3 or 5 to 8 letters, an
/// optional script of 4 letters, an optional region of 2 letters or 3
/// digits, then variants of 5 to 8 letters or digits, or of 4 beginning
/// with a digit. Subtags are separated by "-" or "_", letters may be in
/// either case. A variant written twice is kept: the tag is well-formed,
/// though not valid (repeated_variant). Fails with "Parser error: The given
/// language subtag is invalid" or "Parser error: Invalid subtag".
std::expected<Locale, ParseError> parse(std::string_view text);

/// The canonical spelling: the subtags joined by "-" (en, sr-Latn-RS).
std::string to_string(const Locale &locale);

/// The first variant of `locale` that repeats an earlier one, or null when
/// it names none twice. Such a tag is well-formed but not valid, and ICU
/// refuses it.
const std::string *repeated_variant(const Locale &locale);

} // namespace bcp47
