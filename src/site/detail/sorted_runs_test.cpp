#include "src/site/detail/sorted_runs.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace zarvo::site::detail {
namespace {

// Each element is a key and its place in the input; only keys are compared,
// so equal keys must keep their input order.
TEST(StableSortRuns, AgreesWithStableSortWhateverTheRuns) {
  const std::vector<std::vector<int>> inputs{
      {},
      {1},
      {1, 2, 3, 4},
      {4, 3, 2, 1},
      {1, 3, 5, 2, 4, 6},
      {5, 6, 1, 2, 3, 4, 0},
      {2, 1, 2, 1, 2, 1, 2},
      {3, 3, 1, 1, 2, 2, 3, 1, 0, 5, 4},
  };
  for (const std::vector<int> &keys : inputs) {
    std::vector<std::pair<int, int>> items;
    for (int i = 0; i < static_cast<int>(keys.size()); ++i) {
      items.emplace_back(keys[i], i);
    }
    const auto by_key = [](const auto &a, const auto &b) { return a.first < b.first; };
    std::vector<std::pair<int, int>> expected = items;
    std::stable_sort(expected.begin(), expected.end(), by_key);
    stable_sort_runs(items.begin(), items.end(), by_key);
    EXPECT_EQ(items, expected) << keys.size();
  }
}

} // namespace
} // namespace zarvo::site::detail
