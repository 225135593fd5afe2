/*
 * Runs the ordering and the equality of values over two tables of named pairs. The rows mix
 * numeric kinds, sit on the edges of the 64-bit and 128-bit ranges, and cover NaN, text, bytes,
 * arrays and maps. The two tables differ on purpose where the functions do: maps have no order,
 * yet they can be equal by content.
 */
#include "vexa/src/value/compare.h"

#include "vexa/include/value/map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vexa {
namespace {

Value str(std::string_view s) {
  return Value::from_string(s);
}
Value list(std::vector<Value> items) {
  return Value::from_array(std::move(items));
}

// Each row is checked in one direction only, so a pair that needs its mirrored result covered
// needs a second row.
TEST(CompareValues, Table) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Held unsigned because 2^127 is one above the largest i128. The lowest i128 is therefore
  // written below as -(2^127 - 1) - 1, which never leaves the signed range.
  const unsigned __int128 two_127 = static_cast<unsigned __int128>(1) << 127;
  struct Case {
    const char *name;
    Value a;
    Value b;
    Ordering expected;
  };
  // A float meets an integer through its floor. 1.5 floors to 1, which ties with 1, so the dropped
  // fraction makes it Greater; -1.5 floors to -2, which is already Less than -1. The float 2^127
  // must stay above the i128 2^127 - 1, which a conversion to double would round up to a tie.
  // 2^129 and the infinities lie outside what the 128-bit magnitude can hold and are decided
  // before any cast. In the array rows the first unequal pair decides, even when it is Unordered,
  // and length counts only after a tie.
  const Case cases[] = {
      {"u64 vs i64", Value::from_u64(1), Value::from_i64(1), Ordering::Equal},
      {"u128 vs f64", Value::from_u128(1), Value::from_f64(1.0), Ordering::Equal},
      {"fraction above", Value::from_f64(1.5), Value::from_i128(1), Ordering::Greater},
      {"fraction below", Value::from_f64(-1.5), Value::from_i64(-1), Ordering::Less},
      {"negative vs huge unsigned", Value::from_i64(-1), Value::from_u64(UINT64_MAX),
       Ordering::Less},
      {"nan equals nan", Value::from_f64(nan), Value::from_f64(nan), Ordering::Equal},
      {"nan above infinity", Value::from_f64(nan), Value::from_f64(inf), Ordering::Greater},
      {"nan above integers", Value::from_f64(nan),
       Value::from_u128(~static_cast<unsigned __int128>(0)), Ordering::Greater},
      {"2^127 float vs u128 2^127", Value::from_f64(std::ldexp(1.0, 127)),
       Value::from_u128(two_127), Ordering::Equal},
      {"2^127 float above i128 max", Value::from_f64(std::ldexp(1.0, 127)),
       Value::from_i128(static_cast<__int128>(two_127 - 1)), Ordering::Greater},
      {"negative float below big u128", Value::from_f64(-0.5), Value::from_u128(two_127),
       Ordering::Less},
      {"huge float above u128", Value::from_f64(std::ldexp(1.0, 129)),
       Value::from_u128(~static_cast<unsigned __int128>(0)), Ordering::Greater},
      {"minus infinity", Value::from_f64(-inf),
       Value::from_i128(-static_cast<__int128>(two_127 - 1) - 1), Ordering::Less},
      {"strings by bytes", str("ab"), str("abc"), Ordering::Less},
      {"strings high bytes", str("\xC3\xA9"), str("z"), Ordering::Greater},
      {"bools", Value::from_bool(false), Value::from_bool(true), Ordering::Less},
      {"arrays shorter first", list({Value::from_u64(1), Value::from_u64(2)}),
       list({Value::from_u64(1), Value::from_u64(2), Value::from_u64(0)}), Ordering::Less},
      {"array mismatch unordered", list({Value::from_u64(1), str("a")}),
       list({Value::from_u64(1), Value::from_u64(2)}), Ordering::Unordered},
      {"bytes", Value::from_bytes({1, 2}), Value::from_bytes({1, 3}), Ordering::Less},
      {"maps unordered", Value::from_map(Map()), Value::from_map(Map()), Ordering::Unordered},
      {"string vs number", str("1"), Value::from_u64(1), Ordering::Unordered},
      {"undefined vs none", Value(), Value::none(), Ordering::Unordered},
      {"none vs none", Value::none(), Value::none(), Ordering::Equal},
      {"u64 by value", Value::from_u64(UINT64_MAX), Value::from_u64(2), Ordering::Greater},
      {"u64 same", Value::from_u64(7), Value::from_u64(7), Ordering::Equal},
      {"i64 negatives", Value::from_i64(-5), Value::from_i64(3), Ordering::Less},
      {"i128 by value", Value::from_i128(-(static_cast<__int128>(1) << 100)), Value::from_i128(-1),
       Ordering::Less},
      {"u128 same", Value::from_u128(two_127), Value::from_u128(two_127), Ordering::Equal},
      {"floats by value", Value::from_f64(-0.5), Value::from_f64(0.25), Ordering::Less},
      {"arrays by later element", list({Value::from_i64(1), Value::from_i64(2)}),
       list({Value::from_i64(1), Value::from_i64(-3)}), Ordering::Greater},
  };
  // The row's name is printed on failure, and EXPECT lets the remaining rows run.
  for (const Case &c : cases)
    EXPECT_EQ(compare_values(c.a, c.b), c.expected) << c.name;
}

// Equality by number, not by representation: 1 matches across widths and as 1.0, and NaN equals
// itself, unlike with the built-in operator. The i64 -1 and the largest u64 share the same 64 bits
// but must differ, since the sign is compared before the magnitude.
TEST(ValuesEqual, Table) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Map m1;
  // The two maps hold [1] and [1.0] under the same key. Neither the maps nor the arrays can be
  // decided from outside, as their sizes match, so the walk opens both levels and ends at
  // comparing u64 1 with the float 1.0.
  m1.insert(MapKey::from_string("a"), list({Value::from_u64(1)}));
  Map m2;
  m2.insert(MapKey::from_string("a"), list({Value::from_f64(1.0)}));
  struct Case {
    const char *name;
    Value a;
    Value b;
    bool expected;
  };
  const Case cases[] = {
      {"widths", Value::from_i128(1), Value::from_u64(1), true},
      {"float equals integer", Value::from_f64(1.0), Value::from_i64(1), true},
      {"fraction", Value::from_f64(1.5), Value::from_i64(1), false},
      {"negative never unsigned", Value::from_i64(-1), Value::from_u64(UINT64_MAX), false},
      {"nan", Value::from_f64(nan), Value::from_f64(nan), true},
      {"signed zero", Value::from_f64(0.0), Value::from_f64(-0.0), true},
      {"undefined vs none", Value(), Value::none(), false},
      {"string vs number", str("1"), Value::from_u64(1), false},
      {"bytes vs string", Value::from_bytes({'a'}), str("a"), false},
      {"maps by content", Value::from_map(m1), Value::from_map(m2), true},
      {"arrays by element", list({str("x")}), list({str("y")}), false},
      {"u64 same", Value::from_u64(UINT64_MAX), Value::from_u64(UINT64_MAX), true},
      {"u64 differ", Value::from_u64(1), Value::from_u64(2), false},
      {"i64 differ", Value::from_i64(-1), Value::from_i64(1), false},
      {"i128 same", Value::from_i128(-(static_cast<__int128>(1) << 100)),
       Value::from_i128(-(static_cast<__int128>(1) << 100)), true},
      {"u128 differ", Value::from_u128(static_cast<unsigned __int128>(1) << 127),
       Value::from_u128(1), false},
      {"floats differ", Value::from_f64(0.5), Value::from_f64(0.25), false},
      {"bools", Value::from_bool(true), Value::from_bool(true), true},
  };
  for (const Case &c : cases)
    EXPECT_EQ(values_equal(c.a, c.b), c.expected) << c.name;
}

} // namespace
} // namespace vexa
