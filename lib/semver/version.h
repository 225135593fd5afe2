// Semantic versions as defined by Semantic Versioning 2.0.0.
#pragma once

#include "lib/semver/error.h"

#include <compare>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace semver {

/// A version major.minor.patch with optional pre-release and build metadata.
/// `prerelease` and `build` hold their dot-separated identifiers as written
/// after '-' and '+' (empty when absent); the parser guarantees they are
/// well formed.
struct Version {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string prerelease;
  std::string build;

  /// Exact equality, build metadata included. Use compare_precedence() to
  /// order versions.
  friend bool operator==(const Version &, const Version &) = default;
};

/// Reads a whole text as a version: "1.4.0", "1.5.0-beta.1+exp.sha.5114f85".
/// No surrounding spaces, no leading "v", no leading zeros in numbers or in
/// numeric pre-release identifiers, and all three numbers must be present.
std::expected<Version, ParseError> parse_version(std::string_view text);

/// The canonical text of a version, which parse_version() reads back.
std::string to_string(const Version &version);

/// SemVer precedence: numbers first, then a version with a pre-release
/// before the same numbers without one, then the pre-release identifiers
/// one by one. Build metadata is ignored, so versions that differ only in it
/// are equivalent.
std::weak_ordering compare_precedence(const Version &a, const Version &b);

/// Precedence of two pre-release texts (dot-separated identifiers, as kept
/// in Version::prerelease). An empty text means "no pre-release" and ranks
/// after every pre-release.
std::strong_ordering compare_prerelease(std::string_view a, std::string_view b);

} // namespace semver
