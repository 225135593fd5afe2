/*
 * Checks the value, sign and digit options that number_from_literal gives for plain, zero-padded
 * and out-of-range literals.
 */
#include "lib/fluent/value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace fluent {
namespace {

TEST(NumberLiteral, KeepsItsValueAndFractionDigits) {
  // 400 zeros and a 1 make 401 fraction digits, far below the smallest double.
  const std::string tiny = "0." + std::string(400, '0') + "1";
  const std::string huge = "-1" + std::string(400, '0');
  const struct {
    std::string literal;
    double value;
    std::optional<std::uint32_t> minimum_fraction_digits;
  } cases[] = {
      {"1", 1, std::nullopt}, {"007", 7, std::nullopt},
      {"1.50", 1.5, 2},       {"-2.0", -2, 1},
      {tiny, 0, 401},         {huge, -std::numeric_limits<double>::infinity(), std::nullopt},
  };
  for (const auto &c : cases) {
    // Keeps the literals of 400 digits from flooding a failure message.
    SCOPED_TRACE(c.literal.substr(0, 20));
    const Number number = number_from_literal(c.literal);
    EXPECT_EQ(number.value, c.value);
    EXPECT_EQ(number.options.minimum_fraction_digits, c.minimum_fraction_digits);
    EXPECT_EQ(number.options.maximum_fraction_digits, std::nullopt);
  }
  // -0 equals 0 under ==, so signbit is needed to show that the sign survived.
  EXPECT_TRUE(std::signbit(number_from_literal("-0").value));
}

} // namespace
} // namespace fluent
