#include "src/server/generation.h"

#include <limits>

namespace zarvo::server {

std::uint64_t generation_from_clock(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  // The system clock counts nanoseconds in a signed 64-bit number, so every
  // time it can hold after the epoch fits; the 128-bit sum keeps the rule
  // for the largest value true should the clock ever count in coarser ticks.
  const auto since = time.time_since_epoch();
  if (since < since.zero()) {
    return 0;
  }
  const auto whole = duration_cast<seconds>(since);
  const unsigned __int128 nanos =
      static_cast<unsigned __int128>(whole.count()) * 1'000'000'000U +
      static_cast<unsigned __int128>(duration_cast<nanoseconds>(since - whole).count());
  constexpr auto largest = std::numeric_limits<std::uint64_t>::max();
  return nanos > largest ? largest : static_cast<std::uint64_t>(nanos);
}

std::uint64_t next_generation(std::uint64_t generation, std::chrono::system_clock::time_point now) {
  if (generation == std::numeric_limits<std::uint64_t>::max()) {
    return generation_from_clock(now);
  }
  return generation + 1;
}

} // namespace zarvo::server
