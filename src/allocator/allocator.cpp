#include "src/allocator/allocator.h"

#include "src/allocator/last_step.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <new>

#ifdef ZARVO_MIMALLOC
#include <mimalloc.h>
#endif

namespace zarvo::allocator {
namespace {

// Allocates nothing: the message is static text, written straight to the
// descriptor, and the last step allocates nothing either.
[[noreturn]] void out_of_memory() {
  static constexpr char line[] = "Error: out of memory\n";
  [[maybe_unused]] const ssize_t written = ::write(2, line, sizeof line - 1);
  run_last_step();
  std::_Exit(1);
}

#ifdef ZARVO_MIMALLOC
// mimalloc reports here every allocation it cannot make, before malloc
// returns null and before its operator new aborts: the operator new of
// the distribution's build never reaches the C++ library's new handler.
void allocator_error(int error, void *) {
  if (error == ENOMEM) {
    out_of_memory();
  }
}
#endif

} // namespace

bool data_limited() {
  rlimit data{};
  return getrlimit(RLIMIT_DATA, &data) == 0 && data.rlim_cur != RLIM_INFINITY;
}

void configure_allocator([[maybe_unused]] bool data_limited) {
#ifdef ZARVO_MIMALLOC
  // A default changes an option that no variable of the user set.
  if (data_limited) {
    mi_option_set_default(mi_option_eager_commit, 0);
  } else {
    mi_option_set_default(mi_option_large_os_pages, 1);
  }
#endif
}

void end_process_when_out_of_memory() {
  std::set_new_handler(out_of_memory);
#ifdef ZARVO_MIMALLOC
  mi_register_error(allocator_error, nullptr);
#endif
}

} // namespace zarvo::allocator
