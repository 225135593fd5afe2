#include "src/output/plan.h"

#include "src/diagnostics/invariant.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace zarvo::output {
namespace {

using errors::ClaimError;
using errors::CollisionOrigin;
using Authored = ClaimOrigin::Authored;
using File = ClaimOrigin::File;

const ClaimOrigin &first_origin(const OutputClaim &claim) {
  if (claim.origins.empty()) {
    diagnostics::invariant_broken("output claims retain one origin");
  }
  return claim.origins.front();
}

bool is_reserved_claim(const OutputClaim &claim) {
  if (is_reserved_output_path(claim.path->text())) {
    return true;
  }
  // The resources of renderer programs live in their own tree; no other
  // producer may use that name at all.
  return !claim.is_renderer_resource && claim.path->components().front() == "zarvo-renderers";
}

ClaimError reserved_error(const OutputClaim &claim) {
  const ClaimOrigin &origin = first_origin(claim);
  if (const auto *authored = std::get_if<Authored>(&origin.origin)) {
    return {ClaimError::Reserved{claim.path->text(), authored->source_code, authored->span}};
  }
  return {ClaimError::ReservedFile{claim.path->text(), std::get<File>(origin.origin).source_path}};
}

const Authored *first_authored(const OutputClaim &claim) {
  for (const ClaimOrigin &origin : claim.origins) {
    if (const auto *authored = std::get_if<Authored>(&origin.origin)) {
      return authored;
    }
  }
  return nullptr;
}

CollisionOrigin related_origin(const ClaimOrigin &origin, const std::string &path) {
  if (const auto *authored = std::get_if<Authored>(&origin.origin)) {
    return {CollisionOrigin::Authored{authored->description, path, authored->source_code,
                                      authored->span}};
  }
  return {CollisionOrigin::File{std::get<File>(origin.origin).source_path, path}};
}

// The primary origin is the second claim's first authored one, else the
// first claim's; every other origin of both claims becomes related.
ClaimError collision_error(const OutputClaim &first, const OutputClaim &second) {
  const std::string &path = second.path->text();
  const Authored *primary = first_authored(second);
  if (!primary) {
    primary = first_authored(first);
  }
  if (!primary) {
    return {ClaimError::CollisionFiles{path, std::get<File>(first_origin(first).origin).source_path,
                                       std::get<File>(first_origin(second).origin).source_path}};
  }
  std::vector<CollisionOrigin> related;
  for (const OutputClaim *claim : {&first, &second}) {
    for (const ClaimOrigin &origin : claim->origins) {
      if (std::get_if<Authored>(&origin.origin) != primary) {
        related.push_back(related_origin(origin, path));
      }
    }
  }
  return {ClaimError::Collision{path, primary->description, primary->source_code, primary->span,
                                std::move(related)}};
}

// Every claim's collision key; hashed, since a large site's keys are looked
// up in claim order, and an ordered map would miss the cache at every level.
using KeyMap = std::unordered_map<std::string, const OutputClaim *>;

// The ancestor folders already found to hold no claim, together with every
// folder above them: most claims share a few folders, and each is looked up
// once instead of once per claim below it.
using ClearFolders = std::unordered_set<std::string>;

// The first claim whose key an ancestor folder of `claim` shares, nearest
// parent first.
const OutputClaim *ancestor_collision(const OutputClaim &claim, const KeyMap &keys,
                                      ClearFolders &clear) {
  const std::vector<std::string_view> names = claim.path->components();
  std::vector<std::string> visited;
  for (std::size_t count = names.size() - 1; count > 0; --count) {
    std::string ancestor;
    for (std::size_t i = 0; i < count; ++i) {
      ancestor += (i ? "/" : "");
      ancestor += names[i];
    }
    if (clear.contains(ancestor)) {
      break;
    }
    auto valid = validate_output_path(ancestor);
    if (!valid) {
      diagnostics::invariant_broken("ancestors of validated output paths remain validated");
    }
    if (const auto hit = keys.find(portable_path_key(valid->text())); hit != keys.end()) {
      return hit->second;
    }
    visited.push_back(std::move(ancestor));
  }
  clear.insert(std::make_move_iterator(visited.begin()), std::make_move_iterator(visited.end()));
  return nullptr;
}

} // namespace

const OutputPath *OutputPlan::find(std::string_view path) const {
  const auto it = paths_.find(path);
  return it == paths_.end() ? nullptr : it->get();
}

std::expected<OutputPlan, errors::OutputError>
plan_output_claims(std::span<const OutputClaim> claims) {
  KeyMap keys;
  keys.reserve(claims.size());
  for (const OutputClaim &claim : claims) {
    if (!claim.path) {
      diagnostics::invariant_broken("output claims hold their path");
    }
    if (is_reserved_claim(claim)) {
      return std::unexpected(reserved_error(claim));
    }
    const auto [held, inserted] = keys.try_emplace(portable_path_key(claim.path->text()), &claim);
    if (!inserted) {
      return std::unexpected(collision_error(*held->second, claim));
    }
  }
  std::vector<const OutputClaim *> ordered;
  for (const OutputClaim &claim : claims) {
    ordered.push_back(&claim);
  }
  std::ranges::stable_sort(
      ordered, [](const OutputClaim *a, const OutputClaim *b) { return *a->path < *b->path; });
  ClearFolders clear;
  for (const OutputClaim *claim : ordered) {
    if (const OutputClaim *holder = ancestor_collision(*claim, keys, clear)) {
      return std::unexpected(collision_error(*holder, *claim));
    }
  }
  // The claims are distinct and in order already, so each goes in at the end.
  OutputPlan::Paths paths;
  for (const OutputClaim *claim : ordered) {
    paths.insert(paths.end(), claim->path);
  }
  return OutputPlan(std::move(paths));
}

} // namespace zarvo::output
