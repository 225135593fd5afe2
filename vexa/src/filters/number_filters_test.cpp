/*
 * Runs the number, conversion and `default` filters mostly as template text: typed() evaluates one
 * expression and shows its kind beside its text, while expect_renders takes a template, a context
 * and the expected output or "error: " line. Two inputs, the smallest i128 and a u128 of 2^127,
 * are built in C++ and handed straight to the filter with an empty Kwargs and a default VmState.
 * Those two compare the bare error text, which lacks the "error: " prefix of the rendered cases.
 */
#include "vexa/include/testing/render_fixture.h"

#include "vexa/src/filters/number_filters.h"
#include "vexa/src/vm/state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vexa {
namespace {

using testing::expect_renders;
using testing::value_of;

// "kind text" of a value, to see which integer kind a filter gives.
std::string typed(std::string_view expression) {
  // Display text alone cannot tell an i64 5 from an i128 5, so a filter that changed the integer
  // kind would pass unnoticed without the kind name.
  const Value value = value_of(expression);
  return std::string(kind_name(value)) + " " + display_value(value);
}

TEST(NumberFilters, Abs) {
  // A small integer keeps its i64 kind here; abs does not widen it.
  EXPECT_EQ(typed("-5 | abs"), "i64 5");
  EXPECT_EQ(typed("-2.5 | abs"), "f64 2.5");
  // The sign of zero has to go as well, which a plain "negate if below zero" would miss, since
  // -0.0 is not less than 0.
  EXPECT_EQ(typed("-0.0 | abs"), "f64 0.0");
  // The bracketed sum is the smallest i64, written as a subtraction. `int` widens it to i128
  // first, where its absolute value 2^63, one more than the largest i64, has room.
  EXPECT_EQ(typed("(-9223372036854775807 - 1) | int | abs"), "i128 9223372036854775808");
  expect_renders({
      {"{{ 'x' | abs }}", "{}",
       "error: This filter can only be used on a number, received `string`."},
  });
  // Gives -2^127 with no signed overflow on the way: all ones shifted right by one is 2^127 - 1,
  // which is then negated and lowered by one.
  const Value i128_min =
      Value::from_i128(-static_cast<__int128>(~static_cast<unsigned __int128>(0) >> 1) - 1);
  // The absolute value would be 2^127, one more than i128 can hold, so the filter has to answer
  // with an error instead of overflowing.
  auto result = filters::abs(i128_min, Kwargs(), VmState());
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().display(),
            "Errored while getting absolute value: it is i128::MIN value.");
}

// Halves go away from zero, and 0.49999999999999994 must give 0.0: adding 0.5 and taking the floor
// would give 1.0, as the sum itself rounds up. When both `method` and `precision` are wrong, the
// type error of `precision` comes first, because round reads both arguments before it looks at the
// method's name. An integer input still gives a float, so 7 shows as 7.0.
TEST(NumberFilters, Round) {
  expect_renders({
      {"{{ 2.5 | round }} {{ -2.5 | round }} {{ 0.49999999999999994 | round }}", "{}",
       "3.0 -3.0 0.0"},
      {"{{ 1.2345 | round(precision=2) }} {{ 1234.5 | round(precision=-2) }} {{ 7 | round }}", "{}",
       "1.23 1200.0 7.0"},
      {"{{ 1.5 | round(method='floor') }} {{ 1.5 | round(method='ceil') }}", "{}", "1.0 2.0"},
      {"{{ 1 | round(method='up') }}", "{}",
       "error: Invalid argument for `method`: up. Only `ceil` and `floor` are allowed. Do not "
       "fill this parameter if you want a classic round."},
      {"{{ 1 | round(method='up', precision='x') }}", "{}",
       "error: Invalid type for the value, expected `i32` but got `string`"},
      {"{{ 1 | round(precision=2147483648) }}", "{}",
       "error: Value `2147483648` is out of range for `i32`"},
      {"{{ 'x' | round }}", "{}",
       "error: Invalid type for the value, expected `f64` but got `string`"},
      // A scale beyond the double range leaves the input as it is; one that
      // underflows gives zero with the input's sign.
      {"{{ 1.5 | round(precision=400) }} {{ '1e300' | float | round(precision=10) }}", "{}",
       "1.5 1e300"},
      {"{{ 123.4 | round(precision=-400) }} {{ -123.4 | round(precision=-400) }}", "{}",
       "0.0 -0.0"},
  });
}

// Strings, floats and i64 values come out as i128, but a u64 keeps its kind. Limits are tested on
// both sides: 2^127 - 1 and -2^127 are read exactly, 2^127 is refused.
TEST(NumberFilters, Int) {
  EXPECT_EQ(typed("'42' | int"), "i128 42");
  EXPECT_EQ(typed("' 42\n' | int"), "i128 42");
  EXPECT_EQ(typed("5 | int"), "i128 5");
  // `length` yields a u64, and `int` hands it on without widening.
  EXPECT_EQ(typed("'abcde' | length | int"), "u64 5");
  EXPECT_EQ(typed("3.0 | int"), "i128 3");
  // Text with a decimal point is read as a float and accepted when integral. That is why '3.7'
  // below fails with the message about the float 3.7 and not the one about the string.
  EXPECT_EQ(typed("'3.0' | int"), "i128 3");
  // A lower-case prefix may be repeated, but "0X" is not taken as one. '-12' in base 8 is -(1*8 +
  // 2) = -10. The base is checked before the input: 5 with base 1 fails though a number has no
  // digits to parse, and true with base 37 reports the base, not the bool.
  expect_renders({
      {"{{ '1A' | int(base=16) }} {{ '1a' | int(base=16) }} {{ '0x1A' | int(base=16) }} "
       "{{ '0x0x1A' | int(base=16) }} {{ '-12' | int(base=8) }} {{ '0b101' | int(base=2) }}",
       "{}", "26 26 26 26 -10 5"},
      {"{{ '0X1A' | int(base=16) }}", "{}",
       "error: The string `0X1A` cannot be converted to an int in base 16"},
      {"{{ '3.7' | int }}", "{}",
       "error: The float 3.7 cannot be converted to an int (non-integer or out of i128 range)"},
      {"{{ 'abc' | int }}", "{}",
       "error: The string `abc` cannot be converted to an int in base 10"},
      {"{{ '' | int }}", "{}", "error: The string `` cannot be converted to an int in base 10"},
      {"{{ '1 2' | int }}", "{}",
       "error: The string `1 2` cannot be converted to an int in base 10"},
      {"{{ 5 | int(base=1) }}", "{}", "error: int filter `base` must be between 2 and 36, got 1"},
      {"{{ true | int(base=37) }}", "{}",
       "error: int filter `base` must be between 2 and 36, got 37"},
      {"{{ true | int }}", "{}", "error: Value of type bool cannot be converted to an int"},
      {"{{ x | int }}", R"({"x": "nan" | float})",
       "error: The float NaN cannot be converted to an int (non-integer or out of i128 range)"},
      {"{{ '1e40' | float | int }}", "{}",
       "error: The float 10000000000000000000000000000000000000000 cannot be converted to an int "
       "(non-integer or out of i128 range)"},
      {"{{ '170141183460469231731687303715884105727' | int }}", "{}",
       "170141183460469231731687303715884105727"},
      {"{{ '-170141183460469231731687303715884105728' | int }}", "{}",
       "-170141183460469231731687303715884105728"},
      {"{{ '170141183460469231731687303715884105728' | int }}", "{}",
       "error: The string `170141183460469231731687303715884105728` cannot be converted to an int "
       "in base 10"},
  });
}

// Text too large for a double becomes inf and text too small becomes 0.0, neither being an error.
// One side of the point may be empty, as in '.5' and '5.', but not both, and an exponent needs
// digits.
TEST(NumberFilters, Float) {
  expect_renders({
      {"{{ '1.5' | float }} {{ '1e3' | float }} {{ 'inf' | float }} {{ '-Infinity' | float }} "
       "{{ ' .5 ' | float }} {{ '5.' | float }} {{ '1e400' | float }} {{ '1e-400' | float }}",
       "{}", "1.5 1000.0 inf -inf 0.5 5.0 inf 0.0"},
      {"{{ 'abc' | float }}", "{}", "error: The string `abc` cannot be converted to a float"},
      {"{{ '.' | float }}", "{}", "error: The string `.` cannot be converted to a float"},
      {"{{ '1e' | float }}", "{}", "error: The string `1e` cannot be converted to a float"},
      {"{{ true | float }}", "{}", "error: Value of type bool cannot be converted to a float"},
      {"{{ 2 | float }}", "{}", "2.0"},
  });
  // 2^127 is one more than the largest i128. `float` refuses the u128 kind by name, in contrast to
  // `round`, whose to_float casts it to a double.
  const Value big = Value::from_u128(static_cast<unsigned __int128>(1) << 127);
  auto result = filters::float_filter(big, Kwargs(), VmState());
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().display(), "Value of type u128 cannot be converted to a float");
}

// Without `boolean` just the undefined x is replaced: none stays and renders as nothing, 0 stays
// 0. With boolean=true the empty and zero values are replaced too, while NaN and the non-empty
// string '0' are kept. `value` is required even when the input, like 5, would not need it.
TEST(NumberFilters, Default) {
  expect_renders({
      {"{{ x | default(value=1) }}|{{ none | default(value=1) }}|{{ 0 | default(value=1) }}", "{}",
       "1||0"},
      {"{{ none | default(value=1, boolean=true) }}{{ '' | default(value=1, boolean=true) }}"
       "{{ 0 | default(value=1, boolean=true) }}{{ 0.0 | default(value=1, boolean=true) }}"
       "{{ false | default(value=1, boolean=true) }}{{ [] | default(value=1, boolean=true) }}",
       "{}", "111111"},
      {"{{ n | default(value=1, boolean=true) }} {{ '0' | default(value=1, boolean=true) }}",
       R"({"n": "nan" | float})", "NaN 0"},
      {"{{ 5 | default }}", "{}", "error: Missing keyword argument `value`"},
      {"{{ 5 | default(value=1, boolean=1) }}", "{}",
       "error: Invalid type for the value, expected `bool` but got `i64`"},
  });
}

} // namespace
} // namespace vexa
