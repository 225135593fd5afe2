/*
 * Checks the parser of language identifiers against tables of accepted and refused tags, then the
 * comparison operators. Accepted tags are compared through to_string, so reading and writing are
 * tested together.
 */
#include "lib/fluent/language_id.h"

#include <gtest/gtest.h>

#include <string_view>

namespace fluent {
namespace {

TEST(LanguageId, ReadsAndWritesCanonicalTags) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"en", "en"},
      {"EN-us", "en-US"},
      {"sr_latn_rs", "sr-Latn-RS"},
      {"es-419", "es-419"},
      {"de-DE-1996", "de-DE-1996"},
      {"sl-rozaj-biske-1994", "sl-1994-biske-rozaj"},
      {"und", "und"},
      {"zh-Hant", "zh-Hant"},
  };
  for (const auto &[text, canonical] : cases) {
    SCOPED_TRACE(text);
    const auto id = parse_language_id(text);
    ASSERT_TRUE(id) << id.error().message;
    // Variants come back sorted: "sl-rozaj-biske-1994" is written as "sl-1994-biske-rozaj".
    EXPECT_EQ(id->to_string(), canonical);
    // Reading the canonical tag must give the same identifier, so writing loses nothing.
    EXPECT_EQ(parse_language_id(canonical), id);
  }
}

// A space is no separator, so "en US" is one five-character subtag that fails as a language. A
// doubled or trailing separator yields an empty subtag, and "x" and "u" are too short for a
// variant.
TEST(LanguageId, RefusesWhatIsNotALanguageIdentifier) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", R"(invalid language subtag "")"},
      {"e", R"(invalid language subtag "e")"},
      {"english1", R"(invalid language subtag "english1")"},
      {"en-", R"(invalid subtag "")"},
      {"en--US", R"(invalid subtag "")"},
      {"en-US-x-private", R"(invalid subtag "x")"},
      {"en-u-ca-buddhist", R"(invalid subtag "u")"},
      {"de-1996-1996", R"(invalid repeated variant "1996")"},
      {"en US", R"(invalid language subtag "en US")"},
  };
  for (const auto &[text, message] : cases) {
    SCOPED_TRACE(text);
    const auto id = parse_language_id(text);
    ASSERT_FALSE(id);
    EXPECT_EQ(id.error().message, message);
  }
}

TEST(LanguageId, EqualityAndOrderUseAllFields) {
  EXPECT_EQ(*parse_language_id("en-us"), *parse_language_id("en_US"));
  EXPECT_NE(*parse_language_id("en"), *parse_language_id("en-US"));
  // The defaulted comparison starts with the language, the first field.
  EXPECT_LT(*parse_language_id("en"), *parse_language_id("fr"));
}

} // namespace
} // namespace fluent
