/*
 * Prints a broken guarantee, then ends the process abnormally.
 */
#include "src/diagnostics/invariant.h"

#include <cstdio>
#include <cstdlib>

namespace zarvo::diagnostics {

void invariant_broken(std::string_view guarantee) {
  // The precision bounds the read, since a string_view need not end in NUL.
  std::fprintf(stderr, "internal error: %.*s\n", static_cast<int>(guarantee.size()),
               guarantee.data());
  std::abort();
}

} // namespace zarvo::diagnostics
