// Guarantees that an earlier step of the build gives the site model (a page
// of a task exists, a route built from validated parts is a valid output
// path). Valid input never breaks one; when one is broken anyway the
// process stops with the guarantee's text instead of building a wrong site.
#pragma once

#include <string_view>

namespace zarvo::site {

// Writes "internal error: " and `guarantee` to standard error and aborts.
[[noreturn]] void invariant_broken(std::string_view guarantee);

// The entry that `map` holds under `key`; a missing one breaks the
// guarantee that every step built its maps for every key it hands on.
template <class Map, class Key> decltype(auto) entry_of(Map &map, const Key &key) {
  auto found = map.find(key);
  if (found == map.end()) {
    invariant_broken("no entry found for key");
  }
  return (found->second);
}

} // namespace zarvo::site
