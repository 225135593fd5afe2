// Guarantees that an earlier step of the build gives the site model: every
// step built its maps for every key it hands on.
#pragma once

#include "src/diagnostics/invariant.h"
#include "src/site/index/page_positions.h"

namespace zarvo::site {

using diagnostics::invariant_broken;

// The entry that `map` holds under `key`; a missing one breaks the
// guarantee that every step built its maps for every key it hands on.
template <class Map, class Key> decltype(auto) entry_of(Map &map, const Key &key) {
  auto found = map.find(key);
  if (found == map.end()) {
    invariant_broken("no entry found for key");
  }
  return (found->second);
}

// The record of page `id`; a missing one breaks the same guarantee.
template <class Record, class List>
const Record &entry_of(const NumberedPages<Record, List> &pages, const files::PageId &id) {
  const Record *found = pages.find(id);
  if (found == nullptr) {
    invariant_broken("no entry found for key");
  }
  return *found;
}

} // namespace zarvo::site
