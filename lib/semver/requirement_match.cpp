// Matching of versions against requirements (declared in requirement.h).
#include "lib/semver/requirement.h"

#include <algorithm>
#include <tuple>

namespace semver {

namespace {

// Whether the order of a version against a comparator's bound satisfies a
// comparison operator; equality for the operators that fix a series.
bool holds(Op op, std::weak_ordering order) {
  switch (op) {
  case Op::greater:
    return order > 0;
  case Op::greater_eq:
    return order >= 0;
  case Op::less:
    return order < 0;
  case Op::less_eq:
    return order <= 0;
  default:
    return order == 0;
  }
}

// A comparator naming only major or major.minor compares those numbers of
// the version: the version's series against the named series.
bool matches_partial(const Comparator &c, const Version &v) {
  const std::uint64_t major = *c.major;
  if (!c.minor) {
    return holds(c.op, v.major <=> major);
  }
  if (c.op == Op::caret && major > 0) {
    // ^1.4 admits every later 1.y, while ^0.9 admits 0.9.z alone.
    return v.major == major && v.minor >= *c.minor;
  }
  return holds(c.op, std::tie(v.major, v.minor) <=> std::tie(major, *c.minor));
}

bool matches_full(const Comparator &c, const Version &v) {
  const Version bound{*c.major, *c.minor, *c.patch, c.prerelease, {}};
  const auto order = compare_precedence(v, bound);
  if (c.op == Op::tilde) {
    return order >= 0 && v.major == bound.major && v.minor == bound.minor;
  }
  if (c.op != Op::caret) {
    return holds(c.op, order);
  }
  // The left-most non-zero number may not change; with all three zero,
  // nothing may.
  if (order < 0) {
    return false;
  }
  if (bound.major > 0) {
    return v.major == bound.major;
  }
  if (bound.minor > 0) {
    return v.major == 0 && v.minor == bound.minor;
  }
  return v.major == 0 && v.minor == 0 && v.patch == bound.patch;
}

bool matches_comparator(const Comparator &c, const Version &v) {
  if (!c.major) {
    return true; // "*"
  }
  return c.patch ? matches_full(c, v) : matches_partial(c, v);
}

// A pre-release is offered only to requirements that opt into pre-releases
// of that very release.
bool admits_prerelease(const VersionRequirement &requirement, const Version &v) {
  return std::ranges::any_of(requirement.comparators, [&](const Comparator &c) {
    return !c.prerelease.empty() && c.major == v.major && c.minor == v.minor && c.patch == v.patch;
  });
}

} // namespace

bool matches(const VersionRequirement &requirement, const Version &version) {
  if (!version.prerelease.empty() && !admits_prerelease(requirement, version)) {
    return false;
  }
  return std::ranges::all_of(requirement.comparators,
                             [&](const Comparator &c) { return matches_comparator(c, version); });
}

} // namespace semver
