// A broken guarantee between the build's own steps: not a user error but a
// fault in Zarvo, which stops the program with the guarantee's text.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace zarvo::output::detail {

[[noreturn]] inline void invariant_broken(std::string_view guarantee) {
  std::fprintf(stderr, "internal error: %.*s\n", static_cast<int>(guarantee.size()),
               guarantee.data());
  std::abort();
}

} // namespace zarvo::output::detail
