/*
 * Bundles a sorted member list with the index of positions built from it.
 */
#include "src/site/collection/resolved_collection.h"

#include <utility>

namespace zarvo::site {

ResolvedCollection make_resolved_collection(std::string name, std::vector<files::PageId> members) {
  // Must come before the return moves `members` away.
  PagePositions positions(members);
  return {
      .name = std::move(name), .members = std::move(members), .positions = std::move(positions)};
}

} // namespace zarvo::site
