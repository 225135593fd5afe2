/*
 * Checks how a clock time becomes a generation number and how that number moves on, mostly with
 * times built from the epoch so the results can be worked out by hand.
 */
#include "src/server/generation.h"

#include <gtest/gtest.h>

#include <limits>

namespace zarvo::server {
namespace {

using std::chrono::system_clock;

TEST(Generation, CountsNanosecondsSinceTheEpochAndClampsBeforeIt) {
  EXPECT_EQ(generation_from_clock(system_clock::time_point{}), 0U);
  EXPECT_EQ(generation_from_clock(system_clock::time_point{} - std::chrono::seconds(5)), 0U);
  EXPECT_EQ(generation_from_clock(system_clock::time_point{} + std::chrono::seconds(2) +
                                  std::chrono::nanoseconds(7)),
            2'000'000'007U);
  const auto now = system_clock::now();
  // The real clock gives no exact value to compare, but a count in microseconds would fall far
  // below this bound.
  EXPECT_GT(generation_from_clock(now), 1'700'000'000'000'000'000U);
}

TEST(Generation, NextRisesByOneOrReseedsAtTheEnd) {
  const auto time = system_clock::time_point{} + std::chrono::seconds(3);
  EXPECT_EQ(next_generation(41, time), 42U);
  // One more would wrap to 0, so the 3 seconds of `time` give the new number.
  EXPECT_EQ(next_generation(std::numeric_limits<std::uint64_t>::max(), time), 3'000'000'000U);
}

} // namespace
} // namespace zarvo::server
