// Counts every allocation of a program by replacing the global operator new.
// Include it in exactly one source file of a test or benchmark program and
// read `vexa::testing::allocation_count()` around the code under watch.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace vexa::testing {

inline std::atomic<long> &allocation_counter() {
  static std::atomic<long> counter{0};
  return counter;
}

inline long allocation_count() {
  return allocation_counter().load(std::memory_order_relaxed);
}

} // namespace vexa::testing

void *operator new(std::size_t size) {
  vexa::testing::allocation_counter().fetch_add(1, std::memory_order_relaxed);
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
