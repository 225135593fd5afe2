/*
 * Checks how keyword arguments are read: which values pass as integers for each target, which
 * error text the others give, and how names are matched. Both tests pack a single argument into a
 * `Kwargs` with `one`; `read_int` then folds success, absence and failure into one string, so that
 * a table can compare them all.
 */
#include "vexa/include/args/kwargs.h"

#include "vexa/include/value/map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vexa {
namespace {

Kwargs one(std::string_view name, Value value) {
  Map map;
  map.insert(MapKey::from_string(name), std::move(value));
  return Kwargs(Value::from_map(std::move(map)));
}

// The number goes back through a `Value` for printing, because `std::to_string` has no overload
// for 128-bit integers.
std::string read_int(Value value, IntegerTarget target = IntegerTarget::I128) {
  auto n = get_integer_kwarg(one("n", std::move(value)), "n", target);
  if (!n)
    return n.error().display();
  return *n ? display_value(Value::from_i128(**n)) : "absent";
}

TEST(Kwargs, IntegerRule) {
  // 2^127 is exact as a double and is the first one too large for i128, while its negative is the
  // smallest i128 and must pass.
  const double two_127 = std::ldexp(1.0, 127);
  // All bits set gives 2^128 - 1; shifted right by one it becomes 2^127 - 1, the largest value
  // i128 can hold.
  const unsigned __int128 max_u128 = ~static_cast<unsigned __int128>(0);
  struct Case {
    Value value;
    IntegerTarget target;
    const char *expected;
  };
  // The rows sit at the edges of the rule: -2147483648 is the i32 minimum and passes, 4294967296
  // is one above the u32 maximum and fails. The fraction 1.5 is in range for usize, yet it is a
  // type error because wholeness is tested before range.
  const Case cases[] = {
      {Value::from_f64(2.0), IntegerTarget::I128, "2"},
      {Value::from_f64(2.5), IntegerTarget::I128,
       "Invalid type for the value, expected `i128` but got `f64`"},
      {Value::from_f64(std::nan("")), IntegerTarget::I128,
       "Invalid type for the value, expected `i128` but got `f64`"},
      {Value::from_f64(two_127), IntegerTarget::I128,
       "Value `1.7014118346046923e38` is out of range for `i128`"},
      {Value::from_f64(-two_127), IntegerTarget::I128, "-170141183460469231731687303715884105728"},
      {Value::from_f64(std::numeric_limits<double>::infinity()), IntegerTarget::I128,
       "Value `inf` is out of range for `i128`"},
      {Value::from_u128(max_u128), IntegerTarget::I128,
       "Value `340282366920938463463374607431768211455` is out of range for `i128`"},
      {Value::from_u128(max_u128 >> 1), IntegerTarget::I128,
       "170141183460469231731687303715884105727"},
      {Value::from_string("3"), IntegerTarget::I128,
       "Invalid type for the value, expected `i128` but got `string`"},
      {Value::from_map(Map()), IntegerTarget::I128,
       "Invalid type for the value, expected `i128` but got `map/struct`"},
      {Value::from_i64(-1), IntegerTarget::Usize, "Value `-1` is out of range for `usize`"},
      {Value::from_i64(-2147483648), IntegerTarget::I32, "-2147483648"},
      {Value::from_i64(4294967296), IntegerTarget::U32,
       "Value `4294967296` is out of range for `u32`"},
      {Value::from_f64(1.5), IntegerTarget::Usize,
       "Invalid type for the value, expected `usize` but got `f64`"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(read_int(c.value, c.target), c.expected) << c.expected;
}

TEST(Kwargs, ReadersFindOnlyExactStringKeys) {
  EXPECT_EQ(read_int(Value::from_u64(1)), "1");
  // A Safe string reads as plain text just like a Normal one.
  const Kwargs kwargs = one("pat", Value::from_string("x", StringKind::Safe));
  EXPECT_EQ(get_str_kwarg(kwargs, "pat").value(), std::optional<std::string_view>("x"));
  // Names are case-sensitive, and a name that differs counts as absent, not as an error.
  EXPECT_EQ(get_str_kwarg(kwargs, "Pat").value(), std::nullopt);
  EXPECT_EQ(get_str_kwarg(Kwargs(), "pat").value(), std::nullopt);
  EXPECT_EQ(get_str_kwarg(one("pat", Value::from_i64(1)), "pat").error().display(),
            "Invalid type for the value, expected `&str` but got `i64`");
  // `required` turns the empty optional of a missing argument into an error.
  EXPECT_EQ(required(get_bool_kwarg(kwargs, "flag"), "flag").error().display(),
            "Missing keyword argument `flag`");
  // The integer key 1 does not answer to the string "1", although both print alike.
  Map numeric;
  numeric.insert(MapKey::from_u64(1), Value::from_u64(2));
  EXPECT_EQ(Kwargs(Value::from_map(std::move(numeric))).find("1"), nullptr);
}

} // namespace
} // namespace vexa
