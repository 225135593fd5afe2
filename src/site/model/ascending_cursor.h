// Lookups into an ordered map made while walking keys of the same order.
#pragma once

#include <iterator>

namespace zarvo::site {

// Finds keys handed in ascending order by stepping forward through `map`.
// A walk over n keys that searched from the root each time would make
// log n comparisons per key, each a likely cache miss on a large site; the
// cursor makes the walk linear in both maps together.
template <class Map> class AscendingCursor {
public:
  explicit AscendingCursor(Map &map) : map_(map), at_(map.begin()) {}

  // The entry under `key`, or null; `key` must not come before the last key
  // looked up.
  template <class Key> auto *find(const Key &key) {
    const auto &less = map_.key_comp();
    while (at_ != map_.end() && less(at_->first, key)) {
      ++at_;
    }
    return at_ != map_.end() && !less(key, at_->first) ? &at_->second : nullptr;
  }

  // Removes the entry that the last find returned.
  void erase_found() { at_ = map_.erase(at_); }

private:
  Map &map_;
  decltype(std::begin(map_)) at_;
};

} // namespace zarvo::site
