#include "src/site/index/sibling_list.h"

#include <algorithm>

namespace zarvo::site {
namespace {

// Short lists are the common case; insertion beats the merge's bookkeeping.
constexpr std::size_t insertion_limit = 20;

void insertion_sort(std::vector<IndexChild> &children) {
  for (std::size_t i = 1; i < children.size(); ++i) {
    std::size_t j = i;
    while (j > 0 && compare_index_children(children[i], children[j - 1])) {
      --j;
    }
    std::rotate(children.begin() + static_cast<std::ptrdiff_t>(j),
                children.begin() + static_cast<std::ptrdiff_t>(i),
                children.begin() + static_cast<std::ptrdiff_t>(i) + 1);
  }
}

} // namespace

PageTable<std::size_t> member_positions(const std::vector<PageId> &members) {
  PageTable<std::size_t> positions;
  positions.reserve(members.size());
  for (std::size_t i = 0; i < members.size(); ++i) {
    positions.try_emplace(members[i], i);
  }
  return positions;
}

SiblingList make_sibling_list(std::vector<PageId> members) {
  SiblingList list{std::move(members), {}};
  list.positions = member_positions(list.members);
  return list;
}

bool compare_index_children(const IndexChild &a, const IndexChild &b) {
  if (a.weight != b.weight) {
    // An absent weight compares below every number.
    return a.weight < b.weight;
  }
  return a.id.spelling() < b.id.spelling();
}

void order_index_children(std::vector<IndexChild> &children) {
  if (children.size() <= insertion_limit) {
    insertion_sort(children);
  } else {
    std::ranges::stable_sort(children, compare_index_children);
  }
}

std::optional<Neighbors> ordered_neighbors(const SiblingList &list, std::string_view spelling) {
  const std::size_t *found = list.positions.find(spelling);
  if (!found) {
    return std::nullopt;
  }
  const std::size_t at = *found;
  Neighbors neighbors;
  if (at > 0) {
    neighbors.previous = list.members[at - 1];
  }
  if (at + 1 < list.members.size()) {
    neighbors.next = list.members[at + 1];
  }
  return neighbors;
}

} // namespace zarvo::site
