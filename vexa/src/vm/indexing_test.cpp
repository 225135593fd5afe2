/*
 * Checks index_from_value and slice_value directly, without a template, at the edges of a sequence
 * and of the 128-bit integer range.
 */
#include "vexa/src/vm/indexing.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

// Folds the three outcomes into one string: the position, "none" when outside, or the error's
// text.
std::string position(const Value &index, std::size_t length) {
  auto at = index_from_value(index, length, "Array");
  if (!at)
    return at.error().display();
  return *at ? std::to_string(**at) : "none";
}

TEST(Indexing, PositionsCountFromEitherEnd) {
  EXPECT_EQ(position(Value::from_u64(2), 3), "2");
  EXPECT_EQ(position(Value::from_u64(3), 3), "none");
  EXPECT_EQ(position(Value::from_i64(-1), 3), "2");
  EXPECT_EQ(position(Value::from_i64(-3), 3), "0");
  EXPECT_EQ(position(Value::from_i64(-4), 3), "none");
  EXPECT_EQ(position(Value::from_i128(1), 3), "1");
  EXPECT_EQ(position(Value::from_u128(1), 3), "1");
  EXPECT_EQ(position(Value::from_u128(static_cast<unsigned __int128>(1) << 127), 3), "none");
  EXPECT_EQ(position(Value::from_f64(1.5), 3), "Array index must be an integer, got `f64`.");
  EXPECT_EQ(position(Value::none(), 3), "Array index must be an integer, got `none`.");
}

TEST(Indexing, SlicesSaturateInsteadOfOverflowing) {
  // The largest signed 128-bit value, made by shifting all one bits right by one.
  const __int128 huge = static_cast<__int128>(~static_cast<unsigned __int128>(0) >> 1);
  const Value items =
      Value::from_array({Value::from_u64(1), Value::from_u64(2), Value::from_u64(3)});
  auto sliced = slice_value(items, 0, std::nullopt, huge);
  ASSERT_TRUE(sliced);
  EXPECT_EQ(display_value(*sliced), "[1]");
  // Going backwards over three items, the start clamps to -1 and the end to 2, so the loop has
  // nothing to take. Below, the start clamps to 2 and the end to -1, which takes the last item.
  sliced = slice_value(items, -huge, huge, -huge);
  ASSERT_TRUE(sliced);
  EXPECT_EQ(display_value(*sliced), "[]");
  sliced = slice_value(items, huge, -huge, -huge);
  ASSERT_TRUE(sliced);
  EXPECT_EQ(display_value(*sliced), "[3]");
}

} // namespace
} // namespace vexa
