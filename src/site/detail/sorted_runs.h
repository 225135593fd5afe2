// Stable sorting of lists that mostly arrive in order already.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace zarvo::site::detail {

// Sorts [first, last) stably by `less`: finds the runs already in order in
// one pass, then merges neighbouring runs pairwise. Page tasks and output
// claims arrive as one or a few such runs, which this sorts in a pass or
// two where a full sort compares each element log n times, each comparison
// a likely cache miss on a large site. Any input still costs n log n.
template <class It, class Less> void stable_sort_runs(It first, It last, Less less) {
  std::vector<It> bounds{first};
  while (bounds.back() != last) {
    bounds.push_back(std::is_sorted_until(bounds.back(), last, less));
  }
  while (bounds.size() > 2) {
    std::vector<It> merged{first};
    std::size_t run = 0;
    for (; run + 2 < bounds.size(); run += 2) {
      std::inplace_merge(bounds[run], bounds[run + 1], bounds[run + 2], less);
      merged.push_back(bounds[run + 2]);
    }
    if (run + 1 < bounds.size()) {
      merged.push_back(bounds.back()); // an odd run left over
    }
    bounds = std::move(merged);
  }
}

} // namespace zarvo::site::detail
