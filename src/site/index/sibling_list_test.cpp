/*
 * Checks the sort order of index children and the neighbour lookup. The ordering tests compare
 * only spellings, and the neighbour tests use a list that is deliberately not alphabetical, to
 * show that navigation follows the given order.
 */
#include "src/site/index/sibling_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace zarvo::site {
namespace {

files::PageId id(std::string_view spelling) {
  return files::PageId(*files::parse_logical_path(spelling));
}

std::vector<std::string> spellings(const std::vector<IndexChild> &children) {
  std::vector<std::string> out;
  for (const IndexChild &child : children) {
    out.push_back(child.id.spelling());
  }
  return out;
}

TEST(IndexChildren, OrderByWeightThenSpellingBytes) {
  std::vector<IndexChild> children{
      {id("docs/b"), 10}, {id("docs/a"), -5}, {id("docs/c"), 0}, {id("docs/a2"), 10}};
  // Weights -5 and 0 place a and c first; the tie at 10 falls to the spellings, where "docs/a2"
  // precedes "docs/b".
  order_index_children(children);
  EXPECT_EQ(spellings(children),
            (std::vector<std::string>{"docs/a", "docs/c", "docs/a2", "docs/b"}));

  std::vector<IndexChild> same_weight{{id("news/z"), 0},
                                      {id("news/Zed"), 0},
                                      {id("guide/index2"), 0},
                                      {id("guide/b"), 0},
                                      {id("news/index"), std::nullopt}};
  // The page without a weight leads, although its spelling sorts after both guide pages.
  // "news/Zed" precedes "news/z" because upper-case Z has the smaller byte.
  order_index_children(same_weight);
  EXPECT_EQ(
      spellings(same_weight),
      (std::vector<std::string>{"news/index", "guide/b", "guide/index2", "news/Zed", "news/z"}));
  EXPECT_TRUE(compare_index_children({id("a"), 0}, {id("a/b"), 0})) << "a prefix first";
}

TEST(IndexChildren, ShortAndLongListsOrderAlike) {
  for (const std::size_t size : {20u, 21u, 57u}) {
    // Seeded with the size, so a failing list can be reproduced.
    std::mt19937 random(static_cast<unsigned>(size));
    std::vector<IndexChild> children;
    for (std::size_t i = 0; i < size; ++i) {
      // Seven spellings and weights -1 to 1 allow only 21 distinct pairs, so the list of 57 must
      // contain repeats.
      children.push_back({id("p" + std::to_string(random() % 7)), std::int64_t(random() % 3) - 1});
    }
    std::vector<IndexChild> expected = children;
    std::ranges::stable_sort(expected, compare_index_children);
    order_index_children(children);
    EXPECT_EQ(spellings(children), spellings(expected)) << size;
  }
}

TEST(OrderedNeighbors, PreviousAndNextOfAMember) {
  const SiblingList one = make_sibling_list({id("a")});
  // A sole member still yields a result, with both sides empty; only a page outside the list
  // yields none.
  ASSERT_TRUE(ordered_neighbors(one, "a"));
  EXPECT_FALSE(ordered_neighbors(one, "a")->previous);
  EXPECT_FALSE(ordered_neighbors(one, "a")->next);

  const SiblingList three = make_sibling_list({id("c"), id("a"), id("b")});
  // Place 1 comes from the order given, c, a, b; sorted order would put a at 0.
  EXPECT_EQ(*three.positions.find(id("a")), 1u);
  const auto first = ordered_neighbors(three, "c");
  EXPECT_FALSE(first->previous);
  EXPECT_EQ(first->next->spelling(), "a");
  const auto middle = ordered_neighbors(three, "a");
  EXPECT_EQ(middle->previous->spelling(), "c");
  EXPECT_EQ(middle->next->spelling(), "b");
  EXPECT_FALSE(ordered_neighbors(three, "b")->next);
  EXPECT_FALSE(ordered_neighbors(three, "d"));
}

} // namespace
} // namespace zarvo::site
