/*
 * Checks conversions, classes and decimal output where a type's range ends, building each
 * `Integer` directly from magnitude and sign so that no parsing is involved.
 */
#include "lib/toml/integer.h"

#include <gtest/gtest.h>

#include <limits>

namespace toml {
namespace {

using u128 = unsigned __int128;

TEST(TomlInteger, ConversionsAtTheEdgesOfEachType) {
  // The magnitude 2^63 does not fit a positive i64, so this conversion works only if the negative
  // limit is inclusive.
  const Integer i64_min{u128{1} << 63, true};
  EXPECT_EQ(i64_min.to_i64(), std::numeric_limits<std::int64_t>::min());
  EXPECT_FALSE(i64_min.to_u64());
  EXPECT_EQ(to_decimal(i64_min), "-9223372036854775808");

  const Integer i64_max{(u128{1} << 63) - 1, false};
  EXPECT_EQ(i64_max.to_i64(), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(i64_max.to_u64(), std::numeric_limits<std::int64_t>::max());

  const Integer u64_max{std::numeric_limits<std::uint64_t>::max(), false};
  EXPECT_FALSE(u64_max.to_i64());
  EXPECT_EQ(u64_max.to_u64(), std::numeric_limits<std::uint64_t>::max());
  EXPECT_TRUE(u64_max.to_i128());

  // The same edge for 128 bits: 2^127 is accepted with a minus sign and, being negative, refused
  // as unsigned.
  const Integer i128_min{u128{1} << 127, true};
  EXPECT_EQ(i128_min.integer_class(), IntegerClass::i128);
  EXPECT_TRUE(i128_min.to_i128());
  EXPECT_EQ(to_decimal(i128_min), "-170141183460469231731687303715884105728");
  EXPECT_FALSE(i128_min.to_u128());

  const Integer u128_max{~u128{0}, false};
  EXPECT_EQ(u128_max.integer_class(), IntegerClass::u128);
  EXPECT_FALSE(u128_max.to_i128());
  // The largest magnitude also gives the most digits, 39.
  EXPECT_EQ(to_decimal(u128_max), "340282366920938463463374607431768211455");

  EXPECT_EQ(to_decimal(Integer{}), "0");
  EXPECT_EQ((Integer{5, true}.to_i64()), -5);
}

} // namespace
} // namespace toml
