/*
 * Pins how locale text is parsed and spelled back, which tags the parser refuses with which
 * message, and how parsed locales sort.
 */
#include "src/config/locale_id.h"

#include <gtest/gtest.h>

namespace zarvo::config {
namespace {

TEST(LocaleId, ParsesToTheCanonicalSpelling) {
  // Letter case and underscores are put right and variants are sorted, so rozaj-biske-1994 comes
  // back as 1994-biske-rozaj; eight letters is the longest language subtag.
  const std::pair<const char *, const char *> cases[] = {
      {"en", "en"},
      {"EN_us", "en-US"},
      {"de-CH", "de-CH"},
      {"zh-hant-tw", "zh-Hant-TW"},
      {"es-419", "es-419"},
      {"und", "und"},
      {"sl-rozaj-biske-1994", "sl-1994-biske-rozaj"},
      {"de-1996", "de-1996"},
      {"abcdefgh", "abcdefgh"},
  };
  for (const auto &[text, canonical] : cases) {
    auto locale = parse_locale(text);
    ASSERT_TRUE(locale) << text << ": " << locale.error();
    EXPECT_EQ(canonical_spelling(*locale), canonical) << text;
  }
  const Locale parsed = *parse_locale("zh-Hant-TW");
  EXPECT_EQ(parsed.script, "Hant");
  EXPECT_EQ(parsed.region, "TW");
}

TEST(LocaleId, RefusesWithTheParserText) {
  const std::string language = "Parser error: The given language subtag is invalid";
  const std::string subtag = "Parser error: Invalid subtag";
  // A fault in the first subtag gives the language message, a later one the subtag message. `en
  // US` belongs to the first kind because a space separates nothing, so the whole text is the
  // language subtag.
  const std::pair<const char *, std::string> cases[] = {
      {"", language},          {"e", language},          {"engl", language},
      {"abcdefghi", language}, {"e1", language},         {"-en", language},
      {"en-", subtag},         {"en--US", subtag},       {"en-US-Latn", subtag},
      {"en-u-ca-x", subtag},   {"en-x-private", subtag}, {"en-abc", subtag},
      {"en-1ab", subtag},      {"en US", language},
  };
  for (const auto &[text, error] : cases) {
    EXPECT_EQ(parse_locale(text).error(), error) << text;
  }
}

TEST(LocaleId, OrdersByLanguageThenRegion) {
  EXPECT_LT(*parse_locale("en"), *parse_locale("en-GB"));
  EXPECT_LT(*parse_locale("de"), *parse_locale("en"));
}

} // namespace
} // namespace zarvo::config
