/*
 * Builds a hash index from page ID to list place in one pass, then answers lookups by spelling or
 * by ID from it.
 */
#include "src/site/index/page_positions.h"

namespace zarvo::site {

PagePositions::PagePositions(std::span<const files::PageId> ids) {
  places_.reserve(ids.size());
  for (std::size_t i = 0; i < ids.size(); ++i) {
    // Keeps an existing entry: for a, a, b the places are 0 and 2, with size() 2.
    places_.try_emplace(ids[i], i);
  }
}

std::optional<std::size_t> PagePositions::find(std::string_view spelling) const {
  const auto found = places_.find(spelling);
  return found == places_.end() ? std::nullopt : std::optional(found->second);
}

std::optional<std::size_t> PagePositions::find(const files::PageId &id) const {
  const auto found = places_.find(id);
  return found == places_.end() ? std::nullopt : std::optional(found->second);
}

} // namespace zarvo::site
