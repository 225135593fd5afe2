#include "src/site/index/page_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zarvo::site {
namespace {

PageId id(std::string_view spelling) {
  return PageId(*parse_logical_path(spelling));
}

// Enough pages to grow the table several times and to make probes wrap
// and run past neighbouring entries.
TEST(PageTable, FindsEveryPageByIdAndSpellingAcrossGrowth) {
  PageTable<int> table;
  for (int i = 0; i < 5000; ++i) {
    EXPECT_TRUE(table.try_emplace(id("posts/p" + std::to_string(i)), i));
  }
  EXPECT_EQ(table.size(), 5000u);
  for (int i = 0; i < 5000; ++i) {
    const std::string spelling = "posts/p" + std::to_string(i);
    // A separately made ID shares no record with the stored one.
    const int *by_id = table.find(id(spelling));
    ASSERT_NE(by_id, nullptr) << spelling;
    EXPECT_EQ(*by_id, i);
    ASSERT_NE(table.find(std::string_view(spelling)), nullptr);
    EXPECT_EQ(*table.find(std::string_view(spelling)), i);
  }
  EXPECT_EQ(table.find(id("posts/p5000")), nullptr);
  EXPECT_EQ(table.find(std::string_view("posts")), nullptr);
  // A redundant separator spells the same page.
  EXPECT_EQ(*table.find(id("posts//p7")), 7);
}

TEST(PageTable, AddingKeepsTheFirstValueAndAssigningReplacesIt) {
  PageTable<std::string> table;
  table.reserve(2);
  EXPECT_TRUE(table.try_emplace(id("a"), "first"));
  EXPECT_FALSE(table.try_emplace(id("a"), "second"));
  EXPECT_EQ(*table.find(id("a")), "first");
  table.insert_or_assign(id("a"), "third");
  table.insert_or_assign(id("b"), "fourth");
  EXPECT_EQ(*table.find(id("a")), "third");
  EXPECT_EQ(*table.find(id("b")), "fourth");
  table[id("c")] += "made";
  table[id("a")] += "!";
  EXPECT_EQ(*table.find(id("c")), "made");
  EXPECT_EQ(*table.find(id("a")), "third!");
  EXPECT_EQ(table.size(), 3u);
}

TEST(PageTable, EmptyTableFindsNothing) {
  const PageTable<int> table;
  EXPECT_EQ(table.find(id("a")), nullptr);
  EXPECT_EQ(table.find(std::string_view("a")), nullptr);
  const std::vector<PageId> ids{id("a"), id("b")};
  int calls = 0;
  table.find_each(ids, [&](std::size_t, const int *value) {
    EXPECT_EQ(value, nullptr);
    ++calls;
  });
  EXPECT_EQ(calls, 2);
}

// Lists longer and shorter than the lookups run ahead, with absent pages,
// repeats and separately made IDs: each position gets what find() gives.
TEST(PageTable, FindEachAnswersEveryPositionInOrder) {
  PageTable<int> table;
  for (int i = 0; i < 300; i += 2) {
    table.try_emplace(id("p" + std::to_string(i)), i);
  }
  for (const std::size_t length : {0u, 1u, 3u, 5u, 13u, 200u}) {
    std::vector<PageId> ids;
    for (std::size_t i = 0; i < length; ++i) {
      ids.push_back(id("p" + std::to_string((i * 37) % 300)));
    }
    if (length > 2) {
      ids[1] = ids[0];
    }
    std::vector<std::size_t> positions;
    table.find_each(ids, [&](std::size_t at, const int *value) {
      positions.push_back(at);
      EXPECT_EQ(value, table.find(ids[at])) << ids[at].spelling();
    });
    EXPECT_EQ(positions.size(), length);
    for (std::size_t i = 0; i < positions.size(); ++i) {
      EXPECT_EQ(positions[i], i);
    }
  }
}

} // namespace
} // namespace zarvo::site
