/*
 * Pins the text that plain_decimal gives for doubles, first against fixed strings and then by
 * reading the text back with std::from_chars. The fixed cases cover signed zero, values that are
 * not finite and both ends of the exponent range, where the digits must be written out in full.
 */
#include "lib/float_text/float_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <limits>
#include <string>

namespace float_text {
namespace {

TEST(PlainDecimal, ShortestDigitsWithoutAnExponent) {
  const struct {
    double value;
    std::string expected;
  } cases[] = {
      {0.0, "0"},
      {-0.0, "-0"},
      {3.0, "3"},
      {-2.5, "-2.5"},
      {0.1, "0.1"},
      {250.0, "250"},
      {123456.789, "123456.789"},
      {1e-7, "0.0000001"},
      {-1.5e-7, "-0.00000015"},
      {0.00123, "0.00123"},
      {1e22, "10000000000000000000000"},
      // Above 2^53 the exact value of the double is not the shortest text.
      {1e23, "100000000000000000000000"},
      {1.5e17, "150000000000000000"},
      {9007199254740993.0, "9007199254740992"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(plain_decimal(c.value), c.expected) << c.value;
  }
  // Too long for the table: 1e300 is a 1 and 300 zeros, 5e-324 has its 5 in the 324th decimal
  // place, and the largest double has 17 digits and 292 zeros, 309 in all.
  EXPECT_EQ(plain_decimal(1e300), "1" + std::string(300, '0'));
  EXPECT_EQ(plain_decimal(5e-324), "0." + std::string(323, '0') + "5");
  EXPECT_EQ(plain_decimal(-1.7976931348623157e308), "-17976931348623157" + std::string(292, '0'));
}

// Whatever the value, the text reads back as the same double.
TEST(PlainDecimal, ReadsBackAsTheSameDouble) {
  // The sum 0.1 + 0.2 is not the double nearest to 0.3, so its shortest text needs 17 digits:
  // 0.30000000000000004.
  const double values[] = {0.1 + 0.2,
                           1.0 / 3.0,
                           2.675,
                           6.02214076e23,
                           1.602176634e-19,
                           std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::epsilon()};
  for (const double value : values) {
    const std::string text = plain_decimal(value);
    double back = 0;
    const auto read = std::from_chars(text.data(), text.data() + text.size(), back);
    EXPECT_EQ(read.ec, std::errc()) << text;
    EXPECT_EQ(back, value) << text;
  }
}

} // namespace
} // namespace float_text
