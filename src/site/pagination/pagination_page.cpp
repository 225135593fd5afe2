/*
 * Does the arithmetic that splits a listing into pages; both functions need a `per_page` of at
 * least 1.
 */
#include "src/site/pagination/pagination_page.h"

#include <algorithm>

namespace zarvo::site {

std::uint64_t listing_page_count(std::uint64_t items, std::uint64_t per_page) {
  // Five items at two a page give 2 + 1 = 3.
  return std::max<std::uint64_t>(1, items / per_page + (items % per_page != 0));
}

std::vector<files::PageId> page_items(const std::vector<files::PageId> &members,
                                      std::uint64_t number, std::uint64_t per_page) {
  const std::uint64_t size = members.size();
  // Both ends are clamped: page 3 of five members at two a page takes indexes 4 to 5, one member.
  const std::uint64_t begin = std::min(size, (number - 1) * per_page);
  const std::uint64_t end = std::min(size, begin + per_page);
  return {members.begin() + static_cast<std::ptrdiff_t>(begin),
          members.begin() + static_cast<std::ptrdiff_t>(end)};
}

} // namespace zarvo::site
