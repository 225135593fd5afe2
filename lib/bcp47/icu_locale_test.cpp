#include "lib/bcp47/icu_locale.h"

#include "lib/bcp47/testing/long_tags.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

namespace bcp47 {
namespace {

using testing::tag_of_length;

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

TEST(IcuLocale, RefusesWhatIcusReaderRejects) {
  EXPECT_EQ(to_icu_locale(*parse("sl-rozaj-biske-ROZAJ")).error(),
            (IcuRefusal{IcuRefusal::Kind::RepeatedVariant, "invalid repeated variant \"rozaj\""}));
  // Only a locale made by hand can hold a subtag the parser would refuse.
  Locale one_letter;
  one_letter.language = "e";
  EXPECT_EQ(to_icu_locale(one_letter).error(),
            (IcuRefusal{IcuRefusal::Kind::Rejected, "ICU refuses it: U_ILLEGAL_ARGUMENT_ERROR"}));
}

} // namespace
} // namespace bcp47
