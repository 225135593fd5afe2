/*
 * Checks digests against fixed expected strings, then checks that feeding a text in pieces changes
 * nothing.
 */
#include "lib/digest/digest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Known {
  digest::Algorithm algorithm;
  std::string input;
  // Must be in lower case, because the test compares it as a string with the output of hex().
  std::string hex;
};

// The published test vectors of FIPS 180 for "abc", and the empty input.
TEST(Digest, MatchesTheKnownVectors) {
  const Known cases[] = {
      {digest::Algorithm::sha256, "",
       "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {digest::Algorithm::sha256, "abc",
       "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {digest::Algorithm::sha384, "abc",
       "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed"
       "8086072ba1e7cc2358baeca134c825a7"},
      {digest::Algorithm::sha512, "abc",
       "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
       "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
  };
  for (const Known &known : cases) {
    const digest::Digest digest = digest::digest_of(known.algorithm, known.input);
    EXPECT_EQ(digest.hex(), known.hex) << known.input;
    // Ties the byte count to the algorithm: SHA-384 gives 48 bytes for 96 hexadecimal digits.
    EXPECT_EQ(digest.bytes().size() * 2, known.hex.size());
  }
}

// The 1000 bytes go in as 1, 0 and 999, so an uneven split and an empty update must both leave the
// digest equal to the one-call result.
TEST(Digest, PiecesGiveTheDigestOfTheWhole) {
  const std::string text(1000, 'z');
  digest::Hasher hasher(digest::Algorithm::sha384);
  hasher.update(std::string_view(text).substr(0, 1));
  hasher.update("");
  hasher.update(std::string_view(text).substr(1));
  EXPECT_EQ(hasher.finish().hex(), digest::digest_of(digest::Algorithm::sha384, text).hex());
}

} // namespace
