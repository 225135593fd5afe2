/*
 * Pins the exact text that decimal formatting gives, from the digits taken out of a float through
 * rounding, padding and locale symbols to the option rule and the error texts. The helpers turn a
 * double into an ExactDecimal and format it for "en", with a failure folded into the returned
 * string so that a mismatch shows its words. Larger groups of cases run from tables, and the
 * option table compares a success and an error through the same string.
 */
#include "src/localization/number/format_decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

namespace zarvo::localization {
namespace {

bcp47::Locale locale(std::string language, std::optional<std::string> region = {}) {
  return {std::move(language), std::nullopt, std::move(region), {}};
}

// A refused value marks the test as failed but still gives a default decimal, so the comparison
// that follows runs instead of throwing.
ExactDecimal from_float(double value) {
  auto decimal = decimal_from_float(value);
  EXPECT_TRUE(decimal.has_value());
  return decimal.value_or(ExactDecimal{});
}

std::string english(const ExactDecimal &decimal, NumberFormatOptions options = {}) {
  auto text = format_decimal(locale("en"), decimal, options);
  return text ? *text : "error: " + text.error().text();
}

struct FloatCase {
  double value;
  NumberFormatOptions options;
  std::string expected;
};

TEST(FormatDecimal, EnglishFloatsRoundHalfToEvenOnTheShortestDecimal) {
  const std::vector<FloatCase> cases = {
      {1234.5, {}, "1,234.5"},
      {1234.5, {0, 3, false}, "1234.5"},
      {0.5, {}, "0.5"},
      {2.0, {}, "2"},
      {1.23456, {}, "1.235"},
      {1.5, {3, 3, true}, "1.500"},
      {1.1, {2, 3, true}, "1.10"},
      {9.9996, {}, "10"},
      {2.5, {0, 0, true}, "2"},
      {3.5, {0, 0, true}, "4"},
      {0.125, {0, 2, true}, "0.12"},
      {0.135, {0, 2, true}, "0.14"},
      {2.675, {0, 2, true}, "2.68"},
      {0.005, {0, 2, true}, "0"},
      {-0.0001, {}, "-0"},
      {-0.0, {}, "-0"},
      {0.0005, {}, "0"},
      {999, {}, "999"},
      {1e21, {}, "1,000,000,000,000,000,000,000"},
      {5e-324, {0, max_fraction_digits, true}, "0." + std::string(323, '0') + "5"},
  };
  for (const FloatCase &c : cases) {
    // The cases share one expectation line, so the traced value tells which of them failed.
    SCOPED_TRACE(c.value);
    EXPECT_EQ(english(from_float(c.value), c.options), c.expected);
  }
}

TEST(FormatDecimal, EnglishIntegersKeepEveryDigit) {
  EXPECT_EQ(english(decimal_from_integer(1200)), "1,200");
  EXPECT_EQ(english(decimal_from_integer(0)), "0");
  EXPECT_EQ(english(decimal_from_integer(1234567)), "1,234,567");
  // This value has 20 digits, more than a double can hold exactly, so a detour through floating
  // point would show here.
  EXPECT_EQ(english(decimal_from_unsigned(std::numeric_limits<std::uint64_t>::max())),
            "18,446,744,073,709,551,615");
  // The magnitude of this minimum is one more than the largest std::int64_t, so it cannot be had
  // by negating the value in its own type.
  EXPECT_EQ(english(decimal_from_integer(std::numeric_limits<std::int64_t>::min())),
            "-9,223,372,036,854,775,808");
}

TEST(FormatDecimal, PadsBeyondTheFractionDigitsIcuAllows) {
  const std::string text =
      english(decimal_from_integer(1), {max_fraction_digits, max_fraction_digits, true});
  EXPECT_EQ(text, "1." + std::string(max_fraction_digits, '0'));
}

TEST(FormatDecimal, FollowsTheLocalesGroupingAndSymbols) {
  const auto text = [](bcp47::Locale where, std::int64_t value, bool grouping = true) {
    // An error makes value() throw, which ends the test instead of comparing an error text.
    return format_decimal(where, decimal_from_integer(value), {0, 3, grouping}).value();
  };
  // Spanish groups only from five integer digits on.
  EXPECT_EQ(text(locale("es"), 1234), "1234");
  EXPECT_EQ(text(locale("es"), 12345), "12.345");
  EXPECT_EQ(text(locale("es"), 12345, false), "12345");
  // Indian English groups by two above the thousands.
  EXPECT_EQ(text(locale("en", "IN"), 1234567), "12,34,567");
  EXPECT_EQ(format_decimal(locale("de"), from_float(-1234.5), {}).value(), "-1.234,5");
  // The digits change with the locale here, as well as the decimal separator.
  EXPECT_EQ(format_decimal(locale("ar", "EG"), from_float(12.5), {}).value(), "١٢٫٥");
}

TEST(FormatDecimal, EachThreadBuildsItsOwnFormatters) {
  std::string elsewhere;
  // The join comes before elsewhere is read, and it ends the other thread, so the later call on
  // this thread cannot lean on anything local to that one.
  std::thread([&] { elsewhere = english(from_float(1234.5)); }).join();
  EXPECT_EQ(elsewhere, "1,234.5");
  EXPECT_EQ(english(from_float(1234.5)), "1,234.5");
}

TEST(ExactDecimal, FloatsGiveTheirShortestRoundTripForm) {
  const ExactDecimal tenth = from_float(0.1);
  EXPECT_EQ(tenth.digits, "1");
  // The magnitude is the power of ten of the leading digit: 0.1 is digit 1 at ten to the -1.
  EXPECT_EQ(tenth.magnitude, -1);
  EXPECT_EQ(plain_text(tenth), "0.1");
  EXPECT_EQ(plain_text(from_float(-2.675)), "-2.675");
  EXPECT_EQ(plain_text(from_float(1e21)), "1000000000000000000000");
  // -0.0 compares equal to 0.0, so the sign has to be checked on its own.
  EXPECT_EQ(from_float(-0.0).sign, DecimalSign::negative);
  EXPECT_TRUE(from_float(-0.0).is_zero());
  for (const double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    EXPECT_EQ(decimal_from_float(bad).error().text(), "number must be finite");
  }
}

TEST(ExactDecimal, RoundingCarriesIntoANewLeadingDigit) {
  ExactDecimal decimal = from_float(99.96);
  // Rounding at the tenths drops the final 6 and raises 99.9. The carry runs through all three
  // nines and leaves a single 1 at the hundreds, with no trailing zeros kept in digits.
  round_half_even(decimal, -1);
  EXPECT_EQ(decimal.digits, "1");
  EXPECT_EQ(decimal.magnitude, 2);
  EXPECT_EQ(decimal.upper, 2);
  decimal.lower = 0;
  EXPECT_EQ(plain_text(decimal), "100");
}

struct OptionCase {
  std::optional<std::uint16_t> minimum;
  std::optional<std::uint16_t> maximum;
  std::string expected; // the options as "min..max", or the error text
};

// Some cases break two rules at once to fix which one is reported: 40000 with a maximum of 5 is
// out of range before it is above the maximum, and 40000 alone is measured against the default
// maximum.
TEST(NumberOptions, RuleCheckesInItsOrder) {
  const std::vector<OptionCase> cases = {
      {std::nullopt, std::nullopt, "0..3"},
      {3, std::nullopt, "3..3"},
      {4, std::nullopt,
       "minimum_fraction_digits=4 requires maximum_fraction_digits of at least 4; the omitted "
       "maximum defaults to 3"},
      {40000, std::nullopt,
       "minimum_fraction_digits=40000 requires maximum_fraction_digits of at least 40000; the "
       "omitted maximum defaults to 3"},
      {0, 40000, "maximum_fraction_digits must be an integer from 0 through 32768"},
      {40000, 5, "minimum_fraction_digits must be an integer from 0 through 32768"},
      {5, 2, "minimum_fraction_digits must not exceed maximum_fraction_digits"},
      {32768, 32768, "32768..32768"},
  };
  for (const OptionCase &c : cases) {
    const auto checked = check_number_options(std::nullopt, c.minimum, c.maximum);
    const std::string got = checked ? std::to_string(checked->minimum_fraction_digits) + ".." +
                                          std::to_string(checked->maximum_fraction_digits)
                                    : checked.error().text();
    EXPECT_EQ(got, c.expected);
  }
  EXPECT_FALSE(check_number_options(false, {}, {})->grouping);
  // Both values are in range, so the caller's option names play no part; the text of this kind is
  // fixed, and the kind is compared instead.
  EXPECT_EQ(check_number_options({}, 9, 1, {"minimumFractionDigits", "maximumFractionDigits"})
                .error()
                .kind,
            NumberFormatError::Kind::MinimumAboveMaximum);
}

TEST(NumberFormatError, TextsOfTheOtherCases) {
  EXPECT_EQ(NumberFormatError{NumberFormatError::Kind::OutsideDecimalRange}.text(),
            "number is outside Zarvo's checked decimal range");
  EXPECT_EQ(data_unavailable("xx", "no data").text(),
            "could not load decimal formatting data for locale \"xx\": no data");
  EXPECT_EQ(NumberFormatError{NumberFormatError::Kind::PluralPrecision}.text(),
            "Fluent cannot distinguish this number from a neighboring value; format it with "
            "format_number() in the template instead");
}

} // namespace
} // namespace zarvo::localization
