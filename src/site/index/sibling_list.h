// The order of the rendered pages of one folder (the children of its index
// page) and the lookup of a page's neighbours in such a list. Collections and
// Series keep their member lists in the same shape.
#pragma once

#include "src/files/logical_path.h"
#include "src/site/index/page_positions.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace zarvo::site {

// Orders page IDs by the bytes of their spelling and finds them by a
// spelling alone.
struct PageIdOrder {
  using is_transparent = void;
  bool operator()(const files::PageId &a, const files::PageId &b) const {
    return a.spelling() < b.spelling();
  }
  bool operator()(const files::PageId &a, std::string_view b) const { return a.spelling() < b; }
  bool operator()(std::string_view a, const files::PageId &b) const { return a < b.spelling(); }
};

struct SiblingList {
  std::vector<files::PageId> members; // in navigation order
  PagePositions positions;            // each member's index in `members`
};

// The list of `members`, already in their final order.
SiblingList make_sibling_list(std::vector<files::PageId> members);

// A member of a sibling list with the weight it is ordered by; members of
// sibling lists always have one, other lists may not.
struct IndexChild {
  files::PageId id;
  std::optional<std::int64_t> weight;
};

// True when `a` comes before `b`: a page without a weight before every
// weighted one, smaller weights first, then the spellings byte by byte (a
// proper prefix first).
bool compare_index_children(const IndexChild &a, const IndexChild &b);

// Sorts `children` stably by compare_index_children.
void order_index_children(std::vector<IndexChild> &children);

struct Neighbors {
  std::optional<files::PageId> previous;
  std::optional<files::PageId> next;
};

// The members before and after the page spelled `spelling`, or nothing when
// it is not a member; `positions` gives each member's place in `members`.
std::optional<Neighbors> ordered_neighbors(std::span<const files::PageId> members,
                                           const PagePositions &positions,
                                           std::string_view spelling);
std::optional<Neighbors> ordered_neighbors(const SiblingList &list, std::string_view spelling);

} // namespace zarvo::site
