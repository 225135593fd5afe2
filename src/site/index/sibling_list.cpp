/*
 * Orders the children of an index page and finds a page's neighbours in a finished list. Members
 * are sorted first, then frozen with their positions by make_sibling_list(), which does no sorting
 * itself. Neighbour lookup turns a spelling into a place and reads the members on either side.
 */
#include "src/site/index/sibling_list.h"

#include <algorithm>

namespace zarvo::site {

SiblingList make_sibling_list(std::vector<files::PageId> members) {
  // Must run before `members` is moved from, as the index is built by reading it.
  PagePositions positions(members);
  return {std::move(members), std::move(positions)};
}

bool compare_index_children(const IndexChild &a, const IndexChild &b) {
  if (a.weight != b.weight) {
    // An absent weight compares below every number.
    return a.weight < b.weight;
  }
  return a.id.spelling() < b.id.spelling();
}

void order_index_children(std::vector<IndexChild> &children) {
  std::ranges::stable_sort(children, compare_index_children);
}

std::optional<Neighbors> ordered_neighbors(std::span<const files::PageId> members,
                                           const PagePositions &positions,
                                           std::string_view spelling) {
  const std::optional<std::size_t> found = positions.find(spelling);
  if (!found) {
    return std::nullopt;
  }
  const std::size_t at = *found;
  Neighbors neighbors;
  if (at > 0) {
    neighbors.previous = members[at - 1];
  }
  // Adding to `at` avoids `members.size() - 1`, which would wrap for an empty span.
  if (at + 1 < members.size()) {
    neighbors.next = members[at + 1];
  }
  return neighbors;
}

std::optional<Neighbors> ordered_neighbors(const SiblingList &list, std::string_view spelling) {
  return ordered_neighbors(list.members, list.positions, spelling);
}

} // namespace zarvo::site
