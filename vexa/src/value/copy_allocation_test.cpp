// Copying a Value never allocates: inline strings are copied, every other
// payload (128-bit integers included) gains a reference. This test binary
// counts every allocation through its own global operator new.
#include "vexa/src/value/map.h"
#include "vexa/src/value/value.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> allocations{0};
} // namespace

void *operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void *p = std::malloc(size == 0 ? 1 : size))
    return p;
  throw std::bad_alloc();
}
// GCC pairs the free() below with the inlined operator new and warns.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void *p) noexcept {
  std::free(p);
}
void operator delete(void *p, std::size_t) noexcept {
  std::free(p);
}
#pragma GCC diagnostic pop

namespace vexa {
namespace {

TEST(ValueCopies, AllocateNothing) {
  const long at_start = allocations.load();
  const Value made = Value::from_i128(1);
  ASSERT_GT(allocations.load(), at_start) << "the counter sees allocations";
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
    const long before = allocations.load();
    Value copy = value;
    Value assigned;
    assigned = copy;
    const Value moved = std::move(copy);
    EXPECT_EQ(allocations.load() - before, 0) << kind_name(value);
    EXPECT_EQ(moved.kind(), value.kind());
  }
}

} // namespace
} // namespace vexa
