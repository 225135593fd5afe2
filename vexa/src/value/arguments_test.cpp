/*
 * Pins the error texts given for a value of the wrong kind, each naming the kind wanted and the
 * kind found, then the edge of the integer range and the argument order of the substring search.
 */
#include "vexa/include/value/arguments.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

TEST(Arguments, KindsAreCheckedWithFixedTexts) {
  EXPECT_EQ(*expect_str(Value::from_string("t")), "t");
  EXPECT_EQ(expect_str(Value::from_u64(1)).error().display(),
            "Invalid type for the value, expected `&str` but got `u64`");
  EXPECT_EQ(expect_string(Value::none()).error().display(),
            "Invalid type for the value, expected `string` but got `none`");
  EXPECT_EQ(expect_array(Value::from_string("x")).error().display(),
            "Invalid type for the value, expected `&[Value]` but got `string`");
  EXPECT_EQ(value_to_number(Value::from_bool(true)).error().display(),
            "Invalid type for the value, expected `Number` but got `bool`");
}

TEST(Arguments, NumbersUpToTheI128Range) {
  const unsigned __int128 two_127 = static_cast<unsigned __int128>(1) << 127;
  // The largest i128 is 2^127 - 1, so this value still fits, while 2^127 itself, one more, must
  // fail with its own digits in the message.
  auto below = value_to_number(Value::from_u128(two_127 - 1));
  ASSERT_TRUE(below);
  EXPECT_EQ(std::get<__int128>(*below), static_cast<__int128>(two_127 - 1));
  auto above = value_to_number(Value::from_u128(two_127));
  ASSERT_FALSE(above);
  EXPECT_EQ(above.error().display(),
            "Number `170141183460469231731687303715884105728` is out of range for i128");
  EXPECT_EQ(std::get<double>(*value_to_number(Value::from_f64(2.5))), 2.5);
}

TEST(Arguments, ContainsText) {
  // The text sought comes first and the text searched second; an empty text counts as found.
  EXPECT_TRUE(contains_text("", "abc"));
  EXPECT_TRUE(contains_text("bc", "abc"));
  EXPECT_FALSE(contains_text("cb", "abc"));
}

} // namespace
} // namespace vexa
