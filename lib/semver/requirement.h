// Version requirements: comma-separated comparators such as "^1.4",
// ">=0.10, <0.12", "~2.1.3", "1.*" or "*".
#pragma once

#include "lib/semver/error.h"
#include "lib/semver/version.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace semver {

/// The operator of a comparator. A comparator written without an operator
/// is a caret comparator unless it holds a wildcard.
enum class Op {
  exact,      // =1.2.3
  greater,    // >1.2.3
  greater_eq, // >=1.2.3
  less,       // <1.2.3
  less_eq,    // <=1.2.3
  tilde,      // ~1.2.3
  caret,      // ^1.2.3 or 1.2.3
  wildcard,   // *, 1.*, 1.2.x
};

/// One comparator. Trailing numbers may be left out ("^1.4", ">=2"); a
/// pre-release is allowed only after all three numbers. For Op::wildcard the
/// numbers before the first wildcard are kept, so "*" has no major number at
/// all; every other comparator has one.
struct Comparator {
  Op op = Op::caret;
  std::optional<std::uint64_t> major;
  std::optional<std::uint64_t> minor;
  std::optional<std::uint64_t> patch;
  std::string prerelease;

  friend bool operator==(const Comparator &, const Comparator &) = default;
};

/// A requirement: a version matches when it satisfies every comparator.
struct VersionRequirement {
  std::vector<Comparator> comparators;

  friend bool operator==(const VersionRequirement &, const VersionRequirement &) = default;
};

/// Reads a requirement. Comparators are separated by commas; spaces and tabs
/// may surround operators, versions and commas. Wildcards ('*', 'x', 'X')
/// may replace trailing numbers of a comparator without an operator or with
/// '='. Build metadata is refused, since it takes no part in matching.
std::expected<VersionRequirement, ParseError> parse_requirement(std::string_view text);

/// The normalised written form: comparators joined by ", ", each with its
/// operator ("^" for one written bare), wildcards written '*'. For example
/// " 1.4 ,<2" gives "^1.4, <2" and "1.x" gives "1.*".
std::string to_string(const VersionRequirement &requirement);
std::string to_string(const Comparator &comparator);

/// Whether `version` satisfies every comparator of `requirement`.
///
/// A comparator that leaves out numbers speaks of a release series: "1.2"
/// means every 1.2.z, so ">=1.2" is satisfied by 1.2.0 and later, "<1.2"
/// only by series before 1.2, "^0.9" by 0.9.z alone, and "~1" by 1.y.z.
///
/// A version with a pre-release matches only when some comparator names the
/// same major.minor.patch with a pre-release of its own: 1.5.0-beta.1
/// satisfies ">=1.5.0-beta" but not "^1.4" nor "*".
bool matches(const VersionRequirement &requirement, const Version &version);

} // namespace semver
