#include "src/site/index/page_table.h"

#include <gtest/gtest.h>

#include <string>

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
}

} // namespace
} // namespace zarvo::site
