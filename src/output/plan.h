// The output plan: the check of every output claim of a build before
// anything is rendered or written. It refuses the build when a producer
// would write a path that Zarvo keeps for itself, when two producers would
// write one file (judged by the collision key, so "a.html" and "A.html" are
// one file), or when one producer's file would have to be a folder of
// another's.
#pragma once

#include "src/errors/output_error.h"
#include "src/output/claim.h"

#include <expected>
#include <set>
#include <span>
#include <string_view>

namespace zarvo::output {

// The accepted output paths, each as its producer wrote it, in path order.
// Each member is the path its claim shares with the producer's own record,
// so a site's pages are not held twice while they render.
class OutputPlan {
public:
  using Paths = std::set<SharedOutputPath, PathOrder>;

  explicit OutputPlan(Paths paths = {}) : paths_(std::move(paths)) {}

  // The member equal to `path` component by component, or null.
  const OutputPath *find(std::string_view path) const;
  // Every member, in path order.
  const Paths &paths() const { return paths_; }

private:
  Paths paths_;
};

// Checks the claims in their order: for each, a reserved path (the marker
// file, the "__zarvo" tree, or the "zarvo-renderers" tree for anything but
// a renderer resource), then its collision key against the earlier claims.
// When all pass, checks every ancestor folder of every path (in path order)
// against the recorded keys. The first failure is the error: the claim of
// the earlier key first, the later one second.
std::expected<OutputPlan, errors::OutputError>
plan_output_claims(std::span<const OutputClaim> claims);

} // namespace zarvo::output
