// Generation numbers of published output.
#pragma once

#include <chrono>
#include <cstdint>

namespace zarvo::server {

// Nanoseconds since the Unix epoch: 0 before the epoch, the largest
// unsigned 64-bit value when the count does not fit. A restarted server thus
// starts from a generation no open page has seen.
std::uint64_t generation_from_clock(std::chrono::system_clock::time_point time);

// The generation after `generation`: one more, or a fresh one from the clock
// `now` once the counter is at its end.
std::uint64_t next_generation(std::uint64_t generation, std::chrono::system_clock::time_point now);

} // namespace zarvo::server
