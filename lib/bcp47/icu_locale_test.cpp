#include "lib/bcp47/icu_locale.h"

#include "lib/bcp47/testing/long_tags.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <utility>

namespace bcp47 {
namespace {

using testing::tag_of_length;
using testing::tag_with_variants;

IcuRefusal too_long(std::size_t length) {
  return IcuRefusal{IcuRefusal::Kind::NameTooLong, "ICU names it with " + std::to_string(length) +
                                                       " characters, more than the 156 it takes"};
}

TEST(IcuLocale, IsNamedAsIcuReadsTheTag) {
  const std::pair<const char *, const char *> cases[] = {
      {"en", "en"},
      {"en-US", "en_US"},
      {"sr-Latn-RS", "sr_Latn_RS"},
      {"en-abcde", "en__ABCDE"},
      {"sr-Latn-abcde", "sr_Latn__ABCDE"},
      {"und-US", "_US"},
      {"art-lojban", "jbo"},
  };
  for (const auto &[tag, name] : cases) {
    SCOPED_TRACE(tag);
    const auto converted = to_icu_locale(*parse(tag));
    ASSERT_TRUE(converted) << converted.error().message;
    EXPECT_STREQ(converted->getName(), name);
  }
}

// The limit lies on ICU's name, which is longer than the tag where a
// variant follows no region, and shorter where ICU drops "und" or maps a
// legacy tag to a language of its own.
TEST(IcuLocale, TakesNoNameLongerThanIcusBuffers) {
  const std::pair<const char *, int> shapes[] = {
      {"en", 1},   {"sr-Latn", 1},      {"abcdefgh", 1}, {"en-US", 0},       {"es-419", 0},
      {"und", -2}, {"und-Latn-US", -3}, {"sgn-BR", -2},  {"art-lojban", -6},
  };
  for (const auto &[prefix, longer] : shapes) {
    const std::size_t longest = max_icu_name_length - longer;
    const std::string accepted = tag_of_length(prefix, longest);
    SCOPED_TRACE(accepted);
    const auto converted = to_icu_locale(*parse(accepted));
    ASSERT_TRUE(converted) << converted.error().message;
    EXPECT_EQ(std::strlen(converted->getName()), max_icu_name_length);

    const std::string refused = tag_of_length(prefix, longest + 1);
    SCOPED_TRACE(refused);
    EXPECT_EQ(to_icu_locale(*parse(refused)).error(),
              (IcuRefusal{IcuRefusal::Kind::NameTooLong,
                          "ICU names it with 157 characters, more than the 156 it takes"}));
  }
}

// A tag whose name would be too long is refused as such before ICU reads
// it, whether or not it also names a variant twice, however many variants
// it has; a shorter tag keeps the refusal of its repeated variant.
TEST(IcuLocale, RefusesANameTooLongBeforeARepeatedVariant) {
  const std::string many = tag_with_variants("en", 50'000);
  const std::pair<std::string, std::optional<IcuRefusal>> cases[] = {
      {tag_of_length("en", max_icu_name_length - 1), std::nullopt},
      {tag_of_length("en", max_icu_name_length), too_long(157)},
      {tag_of_length("en-abcde-abcde", max_icu_name_length - 1),
       IcuRefusal{IcuRefusal::Kind::RepeatedVariant, "invalid repeated variant \"abcde\""}},
      {tag_of_length("en-abcde-abcde", max_icu_name_length), too_long(157)},
      {"sl-biske-rozaj-rozaj",
       IcuRefusal{IcuRefusal::Kind::RepeatedVariant, "invalid repeated variant \"rozaj\""}},
      {tag_with_variants("en", 30) + "-v0000029", too_long(282)},
      {many, too_long(450'003)},
      {many + "-v0049999", too_long(450'012)},
  };
  for (const auto &[tag, refusal] : cases) {
    SCOPED_TRACE(tag.substr(0, 40) + "… (" + std::to_string(tag.size()) + " characters)");
    const auto converted = to_icu_locale(*parse(tag));
    if (refusal) {
      EXPECT_EQ(converted.error(), *refusal);
    } else {
      ASSERT_TRUE(converted) << converted.error().message;
      EXPECT_EQ(std::strlen(converted->getName()), max_icu_name_length);
    }
  }
}

// The length of a name too long for ICU is told without ICU reading the
// tag; it is the length of the name ICU gives the whole tag, for every
// shape of tag and on both sides of the limit. ICU drops "und", doubles
// the "_" before variants that follow no region, and turns legacy tags,
// which may end with a variant ("art-lojban"), into a language of their
// own.
TEST(IcuLocale, MeasuresTheNameAsIcuGivesIt) {
  const char *shapes[] = {
      "en",           "en-US",      "sr-Latn",  "sr-Latn-RS", "es-419",
      "abcdefgh",     "und",        "und-Latn", "und-US",     "und-Latn-US",
      "sgn-BR",       "art-lojban", "zh-guoyu", "zh-hakka",   "art-lojban-lojban",
      "sl-1994-biske"};
  for (const char *shape : shapes) {
    for (const std::size_t count : {15, 16, 17, 18, 100}) {
      const std::string tag = tag_with_variants(shape, count);
      SCOPED_TRACE(tag);
      UErrorCode status = U_ZERO_ERROR;
      const icu::Locale whole = icu::Locale::forLanguageTag(tag, status);
      ASSERT_TRUE(U_SUCCESS(status) && !whole.isBogus()) << u_errorName(status);
      const std::size_t length = std::strlen(whole.getName());
      const Locale locale = *parse(tag);
      const auto converted = to_icu_locale(locale);
      if (length > max_icu_name_length) {
        EXPECT_EQ(converted.error(), too_long(length));
      } else if (repeated_variant(locale) != nullptr) {
        // ICU reads "art-lojban-lojban" as "jbo" with one variant.
        EXPECT_EQ(converted.error().kind, IcuRefusal::Kind::RepeatedVariant);
      } else {
        ASSERT_TRUE(converted) << converted.error().message;
        EXPECT_STREQ(converted->getName(), whole.getName());
      }
    }
  }
}

TEST(IcuLocale, RefusesWhatIcusReaderRejects) {
  EXPECT_EQ(to_icu_locale(*parse("sl-rozaj-biske-ROZAJ")).error(),
            (IcuRefusal{IcuRefusal::Kind::RepeatedVariant, "invalid repeated variant \"rozaj\""}));
  // Only a locale made by hand can hold a subtag the parser would refuse.
  Locale one_letter;
  one_letter.language = "e";
  EXPECT_EQ(to_icu_locale(one_letter).error(),
            (IcuRefusal{IcuRefusal::Kind::Rejected, "ICU refuses it: U_ILLEGAL_ARGUMENT_ERROR"}));
  // Nor can such a tag be measured; its repeated variant is still named.
  one_letter.variants = {"abcde", "abcde"};
  EXPECT_EQ(to_icu_locale(one_letter).error(),
            (IcuRefusal{IcuRefusal::Kind::RepeatedVariant, "invalid repeated variant \"abcde\""}));
}

} // namespace
} // namespace bcp47
