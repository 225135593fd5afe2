// Names the calling thread, as ps, top and debuggers show it. Linux keeps at
// most 15 bytes of a name and refuses a longer one outright, leaving the
// inherited name in place; the length is therefore checked when the name is
// compiled, and a refusal is a fault in Zarvo.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace zarvo::server::detail {

template <std::size_t Size> void name_current_thread(const char (&name)[Size]) {
  static_assert(Size <= 16, "a thread name holds at most 15 bytes");
  if (const int error = pthread_setname_np(pthread_self(), name); error != 0) {
    std::fprintf(stderr, "internal error: could not name thread %s (error %d)\n", name, error);
    std::abort();
  }
}

} // namespace zarvo::server::detail
