#include "vexa/src/value/detail/siphash.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace vexa::detail {
namespace {

// Reference vectors of SipHash-2-4 with the key 00 01 .. 0f: the round
// function and padding are shared with the 1-3 variant that maps use.
TEST(SipHash, MatchesReferenceVectors) {
  const std::uint64_t k0 = 0x0706050403020100ULL;
  const std::uint64_t k1 = 0x0f0e0d0c0b0a0908ULL;
  std::uint8_t message[15];
  for (int i = 0; i < 15; ++i)
    message[i] = static_cast<std::uint8_t>(i);

  SipHasher empty(k0, k1, 2, 4);
  EXPECT_EQ(empty.finish(), 0x726fdb47dd0e0e31ULL);

  SipHasher whole(k0, k1, 2, 4);
  whole.write(message, 15);
  EXPECT_EQ(whole.finish(), 0xa129ca6149be45e5ULL);

  // Writing in several calls gives the same hash as writing at once.
  SipHasher split(k0, k1, 2, 4);
  split.write(message, 3);
  split.write(message + 3, 9);
  split.write(message + 12, 3);
  EXPECT_EQ(split.finish(), whole.finish());
}

} // namespace
} // namespace vexa::detail
