// Plural selection and number display through ICU, in several locales.
#include "lib/bcp47/testing/long_tags.h"
#include "lib/fluent/bundle.h"
#include "lib/fluent/testing/bundle_for.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace fluent {
namespace {

using testing::bundle_for;
using testing::format;

// Each variant's text repeats its own key, so the formatted text names the variant that was
// picked. As [other] is also the default, the result "other" means either that category or that no
// variant matched.
constexpr std::string_view kCategories = "k = { $n ->\n"
                                         "    [zero] zero\n"
                                         "    [one] one\n"
                                         "    [two] two\n"
                                         "    [few] few\n"
                                         "    [many] many\n"
                                         "   *[other] other\n"
                                         "}\n";

struct PluralCase {
  double number;
  std::string_view category;
};

// One bundle serves all the cases of a locale. EXPECT_EQ lets the loop go on after a mismatch, so
// one run reports every wrong case.
void check_categories(std::string_view locale, const std::vector<PluralCase> &cases) {
  const Bundle bundle = bundle_for(locale, {kCategories});
  for (const PluralCase &c : cases) {
    // The trace names the locale and number of a failing case; std::to_string writes six decimals,
    // so 1.5 appears as 1.500000.
    SCOPED_TRACE(std::string(locale) + " " + std::to_string(c.number));
    EXPECT_EQ(format(bundle, "k", {{"n", c.number}}).text, c.category);
  }
}

TEST(Plural, CategoriesFollowEachLocalesRules) {
  check_categories("en", {{0, "other"}, {1, "one"}, {2, "other"}, {1.5, "other"}});
  // French goes by the integer part: 0, 1 and 1.5 are "one" since that part is 0 or 1. A whole
  // million falls into "many".
  check_categories("fr", {{0, "one"}, {1, "one"}, {1.5, "one"}, {2, "other"}, {1e6, "many"}});
  // Russian looks at the last digits: 21 ends in 1 and is "one", but 11 is an exception and is
  // "many". A number with a visible fraction is "other".
  check_categories("ru", {{1, "one"},
                          {2, "few"},
                          {5, "many"},
                          {11, "many"},
                          {21, "one"},
                          {22, "few"},
                          {1.5, "other"}});
  // Arabic uses all six categories. For larger numbers the last two digits decide: 103 ends in 03
  // and is "few", while 100 ends in 00 and is "other".
  check_categories("ar", {{0, "zero"},
                          {1, "one"},
                          {2, "two"},
                          {3, "few"},
                          {103, "few"},
                          {11, "many"},
                          {100, "other"}});
  check_categories("ja", {{0, "other"}, {1, "other"}, {2, "other"}});
}

// ICU's plural rules copy the locale's name into a buffer of their own, so
// a bundle is made only for a locale whose name fits it, and then the rules
// and digits are those of its language.
TEST(Plural, TheLongestLocaleIcuTakesKeepsItsLanguagesRules) {
  // ICU names "en-v000zzzz…" "en__V000ZZZZ…", one character longer.
  const std::size_t longest = bcp47::max_icu_name_length - 1;
  const std::string accepted = bcp47::testing::tag_of_length("en", longest);
  check_categories(accepted, {{1, "one"}, {2, "other"}});
  EXPECT_EQ(format(bundle_for(accepted, {"k = { $n }"}), "k", {{"n", 1234.5}}).text, "1,234.5");

  // One character more takes ICU's name one past the limit. The tag itself must still parse, as
  // the result is dereferenced at once, so the refusal comes from Bundle::create and not from the
  // parser.
  const auto refused =
      Bundle::create(*bcp47::parse(bcp47::testing::tag_of_length("en", longest + 1)));
  // ASSERT rather than EXPECT, because error() may be read only once creation is known to have
  // failed.
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, bcp47::IcuRefusal::Kind::NameTooLong);
}

TEST(Plural, CategoryComesFromTheNumberAsShown) {
  // The visible fraction digit comes from the option in "k" and from the spelling of the number in
  // "literal". In "rounded" the marks U+2068 and U+2069 are expected around a number that stands
  // beside other text; a pattern of one placeable alone gives the bare number.
  const Bundle bundle = bundle_for("en", {"k = { NUMBER($n, minimumFractionDigits: 1) ->\n"
                                          "    [one] one\n"
                                          "   *[other] other\n"
                                          "}\n"
                                          "rounded = { $n ->\n"
                                          "    [one] one { $n }\n"
                                          "   *[other] other\n"
                                          "}\n"
                                          "literal = { 1.0 ->\n"
                                          "    [one] one\n"
                                          "   *[other] other\n"
                                          "}\n"});
  // "1.0" has a visible fraction digit, so English says "other".
  EXPECT_EQ(format(bundle, "k", {{"n", 1.0}}).text, "other");
  EXPECT_EQ(format(bundle, "literal").text, "other");
  // The default display keeps three fraction digits: 1.0004 shows as 1.
  EXPECT_EQ(format(bundle, "rounded", {{"n", 1.0004}}).text, "one \u20681\u2069");
}

TEST(Plural, ExactNumberKeysAndTextSelectors) {
  const Bundle bundle = bundle_for("en", {"k = { $n ->\n"
                                          "    [0] none\n"
                                          "    [one] one\n"
                                          "    [1] never reached\n"
                                          "   *[other] many\n"
                                          "}\n"
                                          "g = { $gender ->\n"
                                          "    [male] his\n"
                                          "    [1] number key\n"
                                          "   *[other] their\n"
                                          "}\n"});
  // English puts 0 in "other", so "none" can come only from the exact key [0].
  EXPECT_EQ(format(bundle, "k", {{"n", 0.0}}).text, "none");
  // Variants are tried in order, so the category "one" wins over [1].
  EXPECT_EQ(format(bundle, "k", {{"n", 1.0}}).text, "one");
  // A text selector is compared with the key's name, so the string "one" picks [one] without any
  // plural rule.
  EXPECT_EQ(format(bundle, "k", {{"n", "one"}}).text, "one");
  EXPECT_EQ(format(bundle, "g", {{"gender", "male"}}).text, "his");
  // The text "1" does not match the number key [1] and gets the default, while the number 1.0
  // below does match it.
  EXPECT_EQ(format(bundle, "g", {{"gender", "1"}}).text, "their");
  EXPECT_EQ(format(bundle, "g", {{"gender", 1.0}}).text, "number key");
}

// The placeable is Fluent source without its outer braces, which the test adds.
struct NumberCase {
  std::string_view locale;
  std::string_view placeable;
  double number;
  std::string_view shown;
};

TEST(Number, DisplayFollowsLocaleAndOptions) {
  // Ties round to the even digit: 2.5 gives 2 and 3.5 gives 4. 2.675 gives 2.68 although its
  // nearest double lies slightly below, so rounding must start from the short decimal form, not
  // the exact binary value. A minimum of 5 digits also lifts the default maximum of 3. -0.0001
  // rounds to zero but keeps its sign. Spanish groups 12345 but not 1234.
  const NumberCase cases[] = {
      {"en", "$n", 1234.5, "1,234.5"},
      {"en", "NUMBER($n, useGrouping: \"false\")", 1234.5, "1234.5"},
      {"en", "NUMBER($n, minimumFractionDigits: 2)", 1234.5, "1,234.50"},
      {"en", "NUMBER($n, minimumFractionDigits: 5)", 1.5, "1.50000"},
      {"en", "$n", 1.23456, "1.235"},
      {"en", "NUMBER($n, maximumFractionDigits: 0)", 2.5, "2"},
      {"en", "NUMBER($n, maximumFractionDigits: 0)", 3.5, "4"},
      {"en", "NUMBER($n, maximumFractionDigits: 2)", 2.675, "2.68"},
      {"en", "$n", -0.0001, "-0"},
      {"en", "$n", 0.0, "0"},
      {"en", "$n", 1e21, "1,000,000,000,000,000,000,000"},
      {"en-IN", "$n", 1234567, "12,34,567"},
      {"de", "$n", 1234.5, "1.234,5"},
      {"fr", "$n", 1234.5, "1\u202F234,5"},
      {"ru", "$n", 1234.5, "1\u00A0234,5"},
      {"es", "$n", 1234, "1234"},
      {"es", "$n", 12345, "12.345"},
      {"ja", "$n", 1234.5, "1,234.5"},
      {"ar-EG", "$n", 1234.5, "\u0661\u066C\u0662\u0663\u0664\u066B\u0665"},
  };
  for (const NumberCase &c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + std::string(c.placeable));
    const std::string source = "k = { " + std::string(c.placeable) + " }";
    const Bundle bundle = bundle_for(c.locale, {source});
    EXPECT_EQ(format(bundle, "k", {{"n", c.number}}).text, c.shown);
  }
}

TEST(Number, AFormatterOfOurOwnComesFirst) {
  Bundle bundle = bundle_for("de", {"k = { $n }"});
  bundle.set_number_formatter(
      [](const Number &number, const bcp47::Locale &locale) -> std::optional<std::string> {
        if (number.value < 0)
          return std::nullopt; // left to the built-in formatting
        // The cast drops any fraction, so 7.0 is written as 7. The suffix shows that the number's
        // options reach the formatter too.
        return bcp47::to_string(locale) + ":" + std::to_string(static_cast<int>(number.value)) +
               (number.options.use_grouping ? "" : " ungrouped");
      });
  EXPECT_EQ(format(bundle, "k", {{"n", 7.0}}).text, "de:7");
  EXPECT_EQ(format(bundle, "k", {{"n", -1234.5}}).text, "-1.234,5");
  // A direct call goes through the same formatter as a placeable does.
  EXPECT_EQ(bundle.format_number(Number{3, {std::nullopt, std::nullopt, false}}), "de:3 ungrouped");
}

TEST(Number, OptionsBeyondIcuFallBackToPlainDigits) {
  const Bundle bundle = bundle_for("en", {"k = { NUMBER($n, minimumFractionDigits: 1200) }"});
  const std::string shown = format(bundle, "k", {{"n", 1234.5}}).text;
  // 1234.5 already has one fraction digit, so 1199 zeros make up the 1200 asked for. The fallback
  // has no grouping comma, unlike the usual "1,234.5".
  EXPECT_EQ(shown, "1234.5" + std::string(1199, '0'));
}

} // namespace
} // namespace fluent
