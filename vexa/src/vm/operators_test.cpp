/*
 * Checks the operators at the edges of the 128-bit range. Each table row calls an operator
 * directly and pairs its result with the expected text, and outcome turns success and failure
 * alike into one string to compare.
 */
#include "vexa/src/vm/operators.h"

#include "vexa/src/value/compare.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vexa {
namespace {

using i128 = __int128;
constexpr i128 i128_max = static_cast<i128>(~static_cast<unsigned __int128>(0) >> 1);
constexpr i128 i128_min = -i128_max - 1;

// The kind name is part of the text, so a result with the right digits but the wrong type still
// fails.
std::string outcome(const std::expected<Value, Error> &result) {
  return result ? std::string(kind_name(*result)) + " " + display_value(*result)
                : "error: " + result.error().display();
}

// Operands that templates cannot write directly: 128-bit integers at their
// limits and u128 values outside the signed range.
TEST(Operators, WideOperands) {
  const Value max = Value::from_i128(i128_max);
  const Value min = Value::from_i128(i128_min);
  // 2^127 is exactly one above the largest i128, the smallest operand that must be refused.
  const Value huge = Value::from_u128(static_cast<unsigned __int128>(1) << 127);
  const Value one = Value::from_u64(1);
  const Value minus_one = Value::from_i64(-1);
  const Value half = Value::from_f64(0.5);
  struct Case {
    std::expected<Value, Error> result;
    const char *expected;
  };
  // The first four rows leave the signed range or hit the undefined division by -1. The u128 rows
  // show that a float partner does not lift the range check. Adding a u64 and an i64 gives an
  // i128, and a NaN divisor is not taken for zero. The power rows use the largest accepted
  // exponent and a result that lands exactly on the i128 minimum.
  const Case cases[] = {
      {apply_add(max, one), "error: Unable to perform 170141183460469231731687303715884105727 + 1"},
      {apply_sub(min, one),
       "error: Unable to perform -170141183460469231731687303715884105728 - 1"},
      {apply_floor_div(min, minus_one),
       "error: Unable to perform -170141183460469231731687303715884105728 // -1"},
      {apply_mod(min, minus_one),
       "error: Unable to perform -170141183460469231731687303715884105728 % -1"},
      {apply_mul(huge, half),
       "error: Operand `170141183460469231731687303715884105728` is out of range for integer "
       "arithmetic (must fit in i128)"},
      {apply_add(one, huge),
       "error: Operand `170141183460469231731687303715884105728` is out of range for integer "
       "arithmetic (must fit in i128)"},
      {apply_add(Value::from_u64(1), Value::from_i64(2)), "i128 3"},
      {apply_mod(Value::from_f64(1.0), Value::from_f64(std::nan(""))), "f64 NaN"},
      {apply_pow(minus_one, Value::from_u64(4294967295)), "i128 -1"},
      {apply_pow(Value::from_i64(-2), Value::from_u64(127)),
       "i128 -170141183460469231731687303715884105728"},
      {negate_value(min),
       "error: Cannot negate -170141183460469231731687303715884105728: result would overflow "
       "i128"},
      {negate_value(huge),
       "error: Cannot negate 170141183460469231731687303715884105728: result would overflow "
       "i128"},
      {negate_value(Value::from_u64(UINT64_MAX)), "i128 -18446744073709551615"},
      {negate_value(Value::from_f64(0.0)), "f64 -0.0"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(outcome(c.result), c.expected);
}

} // namespace
} // namespace vexa
