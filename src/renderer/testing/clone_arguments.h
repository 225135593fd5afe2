// Test support: a test program that puts a function of its own in front of
// the C library's clone passes on the arguments that only some of its
// flags read, as they came.
#pragma once

#include <cstdarg>

namespace zarvo::renderer::testing {

// The C library's clone, by either of its names.
using Clone = int(int (*)(void *), void *, int, void *, ...);

// The arguments after clone's first four.
struct CloneRest {
  void *parent_tid;
  void *tls;
  void *child_tid;
};

// Reads them from `rest`, begun after the fourth argument.
inline CloneRest clone_rest(va_list rest) {
  void *const parent_tid = va_arg(rest, void *);
  void *const tls = va_arg(rest, void *);
  void *const child_tid = va_arg(rest, void *);
  return {parent_tid, tls, child_tid};
}

} // namespace zarvo::renderer::testing
