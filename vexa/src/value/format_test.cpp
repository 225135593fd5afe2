/*
 * Checks the text that display_value gives for floats, other scalars, arrays, maps and bytes. Each
 * test runs one table of values with their exact expected strings, so a new case is a new row.
 */
#include "vexa/include/value/map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vexa {
namespace {

// The rows sit on both sides of the layout limits: 0.0001 and 1e15 are written out, 1e-5 and 1e16
// take an exponent. 0.1 + 0.2 needs 17 digits to round-trip, and NaN can be a row because only
// texts are compared.
TEST(FormatFloat, ShortestDigitsInTwoLayouts) {
  struct Case {
    double x;
    const char *expected;
  };
  const Case cases[] = {
      {1.0, "1.0"},
      {0.5, "0.5"},
      {-0.0, "-0.0"},
      {0.0, "0.0"},
      {0.0001, "0.0001"},
      {123456.789, "123456.789"},
      {1e15, "1000000000000000.0"},
      {1e16, "1e16"},
      {1.5e17, "1.5e17"},
      {1e20, "1e20"},
      {1e-5, "1e-5"},
      {-2.5e-7, "-2.5e-7"},
      {0.1 + 0.2, "0.30000000000000004"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(display_value(Value::from_f64(c.x)), c.expected) << c.expected;
}

TEST(FormatValues, ScalarsAndCollections) {
  Map map;
  map.insert(MapKey::from_string("b"), Value::from_u64(1));
  map.insert(MapKey::from_string("a"),
             Value::from_array({Value::from_bool(true), Value::from_string("x")}));
  // The three kinds of key go in backwards; the expected text has them as bool, integer, string.
  Map mixed;
  mixed.insert(MapKey::from_string("z"), Value::none());
  mixed.insert(MapKey::from_i64(3), Value::from_string("t\"q"));
  mixed.insert(MapKey::from_bool(true), Value::from_f64(2.0));
  // -2^100 does not fit in 64 bits, so the 128-bit digits are exercised.
  const __int128 big = -(static_cast<__int128>(1) << 100);
  struct Case {
    Value value;
    const char *expected;
  };
  const Case cases[] = {
      {Value(), ""},
      {Value::none(), ""},
      {Value::from_bool(false), "false"},
      {Value::from_i64(-42), "-42"},
      {Value::from_i128(big), "-1267650600228229401496703205376"},
      {Value::from_string("plain \"text\""), "plain \"text\""},
      {Value::from_array({Value::from_u64(1), Value::none(), Value::from_u64(2)}), "[1, , 2]"},
      {Value::from_array({Value::from_string("a\"b")}), R"(["a\"b"])"},
      {Value::from_map(std::move(map)), R"({"a": [true, "x"], "b": 1})"},
      {Value::from_map(std::move(mixed)), R"({true: 2.0, 3: "t\"q", "z": })"},
      {Value::from_bytes({0xFF, 0x41}), "\xEF\xBF\xBD"
                                        "A"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(display_value(c.value), c.expected);
}

} // namespace
} // namespace vexa
