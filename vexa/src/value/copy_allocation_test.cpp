// Copying a Value never allocates: inline strings are copied, every other
// payload (128-bit integers included) gains a reference. This test binary
// counts every allocation through its own global operator new.
#include "vexa/include/value/map.h"
#include "vexa/include/value/value.h"
#include "vexa/src/testing/count_allocations.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

TEST(ValueCopies, AllocateNothing) {
  const long at_start = testing::allocation_count();
  const Value made = Value::from_i128(1);
  ASSERT_GT(testing::allocation_count(), at_start) << "the counter sees allocations";
  Map map;
  map.insert(MapKey::from_string("k"), Value::from_u64(1));
  const Value values[] = {
      Value(),
      Value::none(),
      Value::from_bool(true),
      Value::from_u64(1),
      Value::from_i64(-1),
      Value::from_f64(0.5),
      Value::from_u128(static_cast<unsigned __int128>(1) << 100),
      Value::from_i128(-(static_cast<__int128>(1) << 100)),
      Value::from_string("inline"),
      Value::from_string(std::string(100, 'x'), StringKind::Safe),
      Value::from_array({Value::from_u64(1)}),
      Value::from_map(std::move(map)),
      Value::from_bytes({1, 2}),
  };
  for (const Value &value : values) {
    const long before = testing::allocation_count();
    Value copy = value;
    Value assigned;
    assigned = copy;
    const Value moved = std::move(copy);
    EXPECT_EQ(testing::allocation_count() - before, 0) << kind_name(value);
    EXPECT_EQ(moved.kind(), value.kind());
  }
}

} // namespace
} // namespace vexa
