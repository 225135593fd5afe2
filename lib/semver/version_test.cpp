/*
 * Tests version parsing, the exact refusal messages, and the two ways of comparing versions. The
 * parsing tests run over tables of texts, while the precedence test takes one sorted list and
 * derives each expected result from the positions in it. Versions that serve only as input to a
 * comparison are parsed and dereferenced without a check, so those literals must stay valid.
 */
#include "lib/semver/version.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace {

using semver::compare_precedence;
using semver::parse_version;
using semver::Version;

TEST(SemverVersion, ReadsValidVersions) {
  struct Case {
    std::string_view text;
    Version expected;
  };
  // The last row is the largest value a 64-bit number can hold; the next larger one appears among
  // the refused texts below.
  const Case cases[] = {
      {"0.0.0", {0, 0, 0, "", ""}},
      {"1.4.0", {1, 4, 0, "", ""}},
      {"0.10.1", {0, 10, 1, "", ""}},
      {"1.5.0-beta.1", {1, 5, 0, "beta.1", ""}},
      {"1.0.0-0.3.7", {1, 0, 0, "0.3.7", ""}},
      {"1.0.0-x-y-z.--", {1, 0, 0, "x-y-z.--", ""}},
      {"1.0.0+20130313144700", {1, 0, 0, "", "20130313144700"}},
      {"1.0.0-beta+exp.sha.5114f85", {1, 0, 0, "beta", "exp.sha.5114f85"}},
      {"1.0.0+001", {1, 0, 0, "", "001"}}, // build identifiers may have leading zeros
      {"18446744073709551615.0.0", {UINT64_MAX, 0, 0, "", ""}},
  };
  for (const Case &c : cases) {
    const auto parsed = parse_version(c.text);
    // Must stop the test on failure, since the lines below dereference the result.
    ASSERT_TRUE(parsed) << c.text << ": " << parsed.error().message;
    EXPECT_EQ(*parsed, c.expected) << c.text;
    // Holds for each row because an accepted text is already in canonical form, down to the
    // leading zeros of build identifiers.
    EXPECT_EQ(to_string(*parsed), c.text);
  }
}

TEST(SemverVersion, RefusesInvalidVersionsWithAReason) {
  struct Case {
    std::string_view text;
    std::string_view message;
  };
  // The rows with escaped bytes fix how a non-ASCII character is named: a well-formed UTF-8
  // sequence by its code point, and a malformed one by its first byte. The malformed ones are a
  // byte that UTF-8 never uses, an overlong form, an encoded surrogate and a truncated sequence.
  const Case cases[] = {
      {"", "expected the major version number, found end of input"},
      {"1.0", "expected '.' after the minor version number, found end of input"},
      {"1", "expected '.' after the major version number, found end of input"},
      {"1.2.", "expected the patch version number, found end of input"},
      {"v1.2.3", "expected the major version number, found 'v'"},
      {" 1.2.3", "expected the major version number, found ' '"},
      {"1.2.3 ", "unexpected ' ' after the patch version number"},
      {"01.2.3", "invalid leading zero in the major version number"},
      {"1.02.3", "invalid leading zero in the minor version number"},
      {"1.2.3.4", "unexpected '.' after the patch version number"},
      {"1.2.3-", "expected a pre-release identifier, found end of input"},
      {"1.2.3-a..b", "expected a pre-release identifier, found '.'"},
      {"1.2.3-01", "invalid leading zero in pre-release identifier '01'"},
      {"1.2.3-beta_1", "unexpected '_' after the pre-release"},
      {"1.2.3+", "expected a build metadata identifier, found end of input"},
      {"1.2.3+a+b", "unexpected '+' after the build metadata"},
      {"1.2.3-\xC3\xA9", "expected a pre-release identifier, found U+00E9"},
      {"1.2.3-\xFF", "expected a pre-release identifier, found byte 0xFF"},
      {"1.2.3-\xC0\x80", "expected a pre-release identifier, found byte 0xC0"},
      {"1.2.3-\xED\xA0\x80", "expected a pre-release identifier, found byte 0xED"},
      {"1.2.3-\xE2\x82", "expected a pre-release identifier, found byte 0xE2"},
      {"18446744073709551616.0.0", "the major version number is too large"},
  };
  for (const Case &c : cases) {
    const auto parsed = parse_version(c.text);
    ASSERT_FALSE(parsed) << c.text;
    EXPECT_EQ(parsed.error().message, c.message) << c.text;
  }
}

TEST(SemverVersion, OrdersByPrecedence) {
  // The ascending chain given by Semantic Versioning 2.0.0, plus long numbers.
  const std::vector<std::string_view> ascending = {
      "0.9.9",
      "0.10.0",
      "1.0.0-alpha",
      "1.0.0-alpha.1",
      "1.0.0-alpha.beta",
      "1.0.0-beta",
      "1.0.0-beta.2",
      "1.0.0-beta.11",
      "1.0.0-rc.1",
      "1.0.0-rc.1.0",
      "1.0.0-rc.99999999999999999999",
      "1.0.0",
      "1.0.1",
      "1.1.0",
      "2.0.0",
  };
  // Compares each entry with every other in both directions and with itself, so a lopsided or
  // inconsistent ordering shows up as well as a wrong neighbour.
  for (std::size_t i = 0; i < ascending.size(); ++i) {
    for (std::size_t j = 0; j < ascending.size(); ++j) {
      const auto order =
          compare_precedence(*parse_version(ascending[i]), *parse_version(ascending[j]));
      // The index order is the expected answer. A new entry must therefore go in at its rank, and
      // no two entries may be equivalent.
      EXPECT_EQ(order, i <=> j) << ascending[i] << " vs " << ascending[j];
    }
  }
}

// Equivalent precedence does not mean equal versions, so code that needs identity has to use ==
// and not the ordering.
TEST(SemverVersion, IgnoresBuildMetadataInPrecedenceButNotInEquality) {
  const Version a = *parse_version("1.0.0-rc.1+build.1");
  const Version b = *parse_version("1.0.0-rc.1+build.2");
  EXPECT_EQ(compare_precedence(a, b), std::weak_ordering::equivalent);
  EXPECT_NE(a, b);
}

} // namespace
