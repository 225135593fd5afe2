/*
 * Exercises requirement parsing, writing and matching through the public functions, with tables of
 * short texts. The matching rows are parsed from text too, so they depend on both parsers as well
 * as on the matching rules. Normalised output and refusal messages are compared in full, which
 * means that rewording a message or changing the spacing of the output must be accompanied by a
 * change to these tables.
 */
#include "lib/semver/requirement.h"

#include <gtest/gtest.h>

#include <span>
#include <string_view>

namespace {

using semver::matches;
using semver::parse_requirement;
using semver::parse_version;

// The member `matches` is the expected answer; the function of the same name computes the actual
// one.
struct MatchCase {
  std::string_view requirement;
  std::string_view version;
  bool matches;
};

// ASSERT_TRUE returns from this helper, so a row that does not parse ends its table, whereas a
// wrong answer is recorded and the remaining rows still run.
void expect_matches(std::span<const MatchCase> cases) {
  for (const MatchCase &c : cases) {
    const auto requirement = parse_requirement(c.requirement);
    ASSERT_TRUE(requirement) << c.requirement << ": " << requirement.error().message;
    const auto version = parse_version(c.version);
    ASSERT_TRUE(version) << c.version;
    // A failure is reported at this shared line, so the two texts are printed to tell which row it
    // came from.
    EXPECT_EQ(matches(*requirement, *version), c.matches) << c.requirement << " ~ " << c.version;
  }
}

TEST(SemverRequirement, WritesTheNormalisedForm) {
  struct Case {
    std::string_view text;
    std::string_view normalised;
  };
  // The rows cover dropped spaces, added carets and the wildcard spellings. "=1.*.*" loses both
  // its '=' and its second wildcard, since only the major number and Op::wildcard are kept.
  const Case cases[] = {
      {"^2", "^2"},
      {"1.4", "^1.4"}, // a bare version is a caret comparator
      {"=1.2.3", "=1.2.3"},
      {" >= 0.10 ,< 0.12 ", ">=0.10, <0.12"},
      {">1,<=2.1.0-rc.1", ">1, <=2.1.0-rc.1"},
      {"~1.2.3-beta", "~1.2.3-beta"},
      {"*", "*"},
      {"x", "*"},
      {"1.x", "1.*"},
      {"1.2.X", "1.2.*"},
      {"=1.*.*", "1.*"},
      {"*, <2", "*, <2"},
      {"\t^0.0.3", "^0.0.3"},
  };
  for (const Case &c : cases) {
    const auto parsed = parse_requirement(c.text);
    ASSERT_TRUE(parsed) << c.text << ": " << parsed.error().message;
    // to_string() is found through the namespace of its argument, which is why it needs no
    // using-declaration above.
    EXPECT_EQ(to_string(*parsed), c.normalised) << c.text;
    // The normalised form reads back to the same requirement.
    EXPECT_EQ(parse_requirement(to_string(*parsed)), parsed) << c.text;
  }
}

TEST(SemverRequirement, RefusesMalformedRequirementsWithAReason) {
  struct Case {
    std::string_view text;
    std::string_view message;
  };
  // Several rows depend on the order of the checks. "==1" gives its first '=' to the operator and
  // fails on the second; "*-beta" fails because a wildcard leaves the patch number empty; "1.2a"
  // reads two numbers and then meets a character that cannot end a comparator.
  const Case cases[] = {
      {"", "empty version requirement"},
      {"  ", "empty version requirement"},
      {">=", "expected the major version number, found end of input"},
      {"==1", "expected the major version number, found '='"},
      {"1.", "expected the minor version number, found end of input"},
      {"1,", "expected a comparator after ',', found end of input"},
      {",1", "expected the major version number, found ','"},
      {">1 <2", "expected ',' between comparators, found '<'"},
      {"1.*.3", "expected another wildcard after a wildcard, found '3'"},
      {">=1.*", "a wildcard cannot follow the operator '>='"},
      {"~1.x", "a wildcard cannot follow the operator '~'"},
      {"1.2-beta", "a pre-release needs all three version numbers before it"},
      {"*-beta", "a pre-release needs all three version numbers before it"},
      {"1.2.3+build", "build metadata is not allowed in a version requirement"},
      {"1.2.3.4", "unexpected '.' after the patch version number"},
      {"1.2a", "unexpected 'a' after the minor version number"},
      {"v1", "expected the major version number, found 'v'"},
      {"01.2", "invalid leading zero in the major version number"},
      {"^1.2.3-01", "invalid leading zero in pre-release identifier '01'"},
      {"1.2.3-beta!", "unexpected '!' after the pre-release"},
  };
  for (const Case &c : cases) {
    const auto parsed = parse_requirement(c.text);
    // error() may only be read when no value is held, so an unexpected success has to stop the
    // test here.
    ASSERT_FALSE(parsed) << c.text;
    EXPECT_EQ(parsed.error().message, c.message) << c.text;
  }
}

TEST(SemverRequirement, MatchesVersions) {
  // Most groups pair a version just inside a limit with one just outside. The rows with 0.9 and
  // 0.10 also catch a comparison of text instead of numbers, as "0.10" sorts before "0.9"
  // character by character.
  const MatchCase cases[] = {
      // Caret: the left-most non-zero number is fixed.
      {"^0.9", "0.10.1", false},
      {"^0.9", "0.9.7", true},
      {"^0.10", "0.10.1", true},
      {"^1.4", "1.4.0", true},
      {"^1.4", "1.9.3", true},
      {"^1.4", "1.3.9", false},
      {"^1.4", "2.0.0", false},
      {"^1.4.2", "1.4.1", false},
      {"^1.4.2", "1.99.0", true},
      {"^0.2.3", "0.2.9", true},
      {"^0.2.3", "0.3.0", false},
      {"^0.0.3", "0.0.3", true},
      {"^0.0.3", "0.0.4", false},
      {"^0.0", "0.0.9", true},
      {"^0.0", "0.1.0", false},
      {"^0", "0.99.0", true},
      {"^0", "1.0.0", false},
      {"^2", "1.4.0", false},
      {"1.4", "1.6.0", true},
      // Tilde: the minor number is fixed when given.
      {"~1.2.3", "1.2.9", true},
      {"~1.2.3", "1.3.0", false},
      {"~1.2.3", "1.2.2", false},
      {"~1.2", "1.2.0", true},
      {"~1", "1.9.0", true},
      {"~1", "2.0.0", false},
      // Comparisons, with partial versions meaning whole series.
      {">=0.10", "0.10.1", true},
      {">=0.10", "0.9.9", false},
      {">0.10", "0.10.9", false},
      {">0.10", "0.11.0", true},
      {">1", "1.9.9", false},
      {"<0.10", "0.9.9", true},
      {"<0.10", "0.10.0", false},
      {"<=0.10", "0.10.9", true},
      {"<=0.10", "0.11.0", false},
      {">1.2.3", "1.2.3", false},
      {"<1.2.3", "1.2.2", true},
      {"=1.2.3", "1.2.3", true},
      {"=1.2.3", "1.2.3+build", true}, // build metadata takes no part
      {"=1.2.3", "1.2.4", false},
      {"=1.2", "1.2.7", true},
      {"=1", "1.7.0", true},
      // Wildcards.
      {"*", "0.0.0", true},
      {"*", "99.1.2", true},
      {"1.*", "1.9.9", true},
      {"1.*", "2.0.0", false},
      {"1.2.x", "1.2.5", true},
      {"1.2.x", "1.3.0", false},
      // Comma lists: every comparator must hold.
      {">=0.10, <0.12", "0.11.4", true},
      {">=0.10, <0.12", "0.12.0", false},
      {">=0.10, <0.12", "0.9.0", false},
  };
  expect_matches(cases);
}

TEST(SemverRequirement, OffersPreReleasesOnlyToRequirementsNamingThatRelease) {
  // The rows separate the gate from the ordering. Against ">=1.5.0-beta", 1.5.0-alpha passes the
  // gate but ranks too low, 1.5.1-beta ranks high enough but names another release, and 1.6.0 has
  // no pre-release and skips the gate. For "<1.2.3", 1.2.3-rc.1 ranks below the limit and is still
  // refused, because that comparator has no pre-release of its own.
  const MatchCase cases[] = {
      {"^1.4", "1.5.0-beta.1", false},
      {">=1.5.0-beta", "1.5.0-beta.1", true},
      {">=1.5.0-beta", "1.5.0-alpha", false},
      {">=1.5.0-beta", "1.5.1-beta", false}, // another release's pre-release
      {">=1.5.0-beta", "1.6.0", true},
      {"*", "1.0.0-rc.1", false},
      {"1.*", "1.0.0-rc.1", false},
      {">=1.0.0", "1.0.1-rc.1", false},
      {"=1.0.0-rc.1", "1.0.0-rc.1", true},
      {"=1.0.0-rc.1", "1.0.0-rc.1+build.5", true},
      {"~1.2.3-beta.2", "1.2.3-beta.10", true},
      {"~1.2.3-beta.2", "1.2.3", true},
      {"^1.2.3-beta", "1.2.3-alpha", false},
      {">1.2.3-alpha, <1.2.3", "1.2.3-rc.1", true},
      {">=1.2.3-alpha, <1.3", "1.2.3-rc.1", true},
      {"<1.2.3", "1.2.3-rc.1", false},
      {"<1.2.3-beta", "1.2.3-alpha", true},
  };
  expect_matches(cases);
}

} // namespace
