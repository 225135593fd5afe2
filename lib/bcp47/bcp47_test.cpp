/*
 * Checks parsing, spelling, ordering and the search for repeated variants, largely through tables
 * of texts and expected results. Texts go in through parse, so its lower-casing and sorting decide
 * the list that repeated_variant then sees. A locale built by hand covers the unsorted list that
 * parse cannot produce.
 */
#include "lib/bcp47/bcp47.h"

#include "lib/bcp47/testing/long_tags.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace bcp47 {
namespace {

TEST(Bcp47, ParsesToTheCanonicalSpelling) {
  const std::pair<const char *, const char *> cases[] = {
      {"en", "en"},
      {"EN_us", "en-US"},
      {"sr_latn_rs", "sr-Latn-RS"},
      {"zh-hant-tw", "zh-Hant-TW"},
      {"es-419", "es-419"},
      {"und", "und"},
      {"sl-rozaj-biske-1994", "sl-1994-biske-rozaj"},
      {"de-DE-1996", "de-DE-1996"},
      {"de-1996-1996", "de-1996-1996"},
      {"abcdefgh", "abcdefgh"},
  };
  for (const auto &[text, canonical] : cases) {
    SCOPED_TRACE(text);
    const auto locale = parse(text);
    ASSERT_TRUE(locale) << locale.error().message;
    EXPECT_EQ(to_string(*locale), canonical);
    // The canonical text must parse to an equal locale: "EN_us" and "en-US" both give language
    // "en" and region "US".
    EXPECT_EQ(parse(canonical), locale);
  }
  const Locale parsed = *parse("zh-Hant-TW");
  EXPECT_EQ(parsed.script, "Hant");
  EXPECT_EQ(parsed.region, "TW");
  EXPECT_FALSE(parse("en")->script);
}

TEST(Bcp47, RefusesWithTheParserText) {
  const std::string language = "Parser error: The given language subtag is invalid";
  const std::string subtag = "Parser error: Invalid subtag";
  // "-en" fails on the empty subtag before the hyphen. A space is no separator, so "en US" is
  // tested whole as a language and fails on the space.
  const std::pair<const char *, std::string> cases[] = {
      {"", language},          {"e", language},          {"engl", language},
      {"abcdefghi", language}, {"e1", language},         {"-en", language},
      {"en-", subtag},         {"en--US", subtag},       {"en-US-Latn", subtag},
      {"en-u-ca-x", subtag},   {"en-x-private", subtag}, {"en-abc", subtag},
      {"en-1ab", subtag},      {"en US", language},
  };
  for (const auto &[text, error] : cases) {
    EXPECT_EQ(parse(text).error().message, error) << text;
  }
}

TEST(Bcp47, OrdersByLanguageThenScriptRegionAndVariants) {
  EXPECT_LT(*parse("de"), *parse("en"));
  EXPECT_LT(*parse("en"), *parse("en-GB"));
  // "en-GB" has no script, and an absent script sorts before "Latn", so the regions are not
  // compared.
  EXPECT_LT(*parse("en-GB"), *parse("en-Latn"));
  EXPECT_LT(*parse("en-GB"), *parse("en-GB-oxendict"));
  EXPECT_EQ(*parse("en-us"), *parse("en_US"));
}

TEST(Bcp47, FindsTheFirstRepeatedVariant) {
  // Parsing sorts a doubled variant next to its twin, so the long cases with a repeat have it at
  // the very end and the very start of the list.
  const std::string many = testing::tag_with_variants("en", 50'000);
  const std::pair<std::string, const char *> cases[] = {
      {"de-1996", nullptr},
      {"sl-rozaj-biske-1994", nullptr},
      {"sl-rozaj-biske-ROZAJ", "rozaj"},
      {"de-1996-1996", "1996"},
      {many, nullptr},
      {many + "-v0049999", "v0049999"},
      {"en-v0000000-" + many.substr(3), "v0000000"},
  };
  for (const auto &[text, repeated] : cases) {
    // Cut short because the longest texts run to over 450,000 characters.
    SCOPED_TRACE(text.substr(0, 40));
    const Locale locale = *parse(text);
    const std::string *found = repeated_variant(locale);
    if (repeated == nullptr) {
      EXPECT_EQ(found, nullptr);
    } else {
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(*found, repeated);
    }
  }
}

// A locale made by hand need not keep its variants sorted; the variant
// found is the first one that an earlier one repeats, in the list's order.
TEST(Bcp47, FindsARepeatInVariantsOutOfOrder) {
  const Locale locale{
      "en", std::nullopt, std::nullopt, {"fghij", "abcde", "klmno", "abcde", "fghij"}};
  // Compares addresses, since equal text would not tell index 3 from index 1. "abcde" at 3 repeats
  // 1 before "fghij" at 4 repeats 0.
  EXPECT_EQ(repeated_variant(locale), &locale.variants[3]);
}

} // namespace
} // namespace bcp47
