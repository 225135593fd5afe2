/*
 * Checks the forward-only cursor on small ordered maps: finding, missing, erasing and reading a
 * const map. Within each test the keys are asked for in ascending order, as the cursor requires.
 */
#include "src/site/model/ascending_cursor.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace zarvo::site {
namespace {

TEST(AscendingCursor, FindsPresentKeysAndSkipsAbsentOnesInOneWalk) {
  std::map<std::string, int> map{{"b", 2}, {"d", 4}, {"f", 6}};
  AscendingCursor cursor(map);
  EXPECT_EQ(cursor.find(std::string("a")), nullptr);
  ASSERT_NE(cursor.find(std::string("b")), nullptr);
  // The same key again: a walk may ask twice for a key it holds twice.
  EXPECT_EQ(*cursor.find(std::string("b")), 2);
  // The miss leaves the cursor on "d", which the next lookup for "f" steps over.
  EXPECT_EQ(cursor.find(std::string("c")), nullptr);
  EXPECT_EQ(*cursor.find(std::string("f")), 6);
  EXPECT_EQ(cursor.find(std::string("g")), nullptr);
}

TEST(AscendingCursor, ErasesWhatItFoundAndGoesOn) {
  std::map<std::string, int> map{{"a", 1}, {"b", 2}, {"c", 3}};
  AscendingCursor cursor(map);
  ASSERT_NE(cursor.find(std::string("a")), nullptr);
  cursor.erase_found();
  // Erasing "a" leaves the cursor on "b"; this find passes it without removing it, so "b" is what
  // remains at the end.
  EXPECT_EQ(*cursor.find(std::string("c")), 3);
  cursor.erase_found();
  EXPECT_EQ(map, (std::map<std::string, int>{{"b", 2}}));
}

TEST(AscendingCursor, ReadsAConstMap) {
  const std::map<std::string, int> map{{"x", 1}};
  AscendingCursor cursor(map);
  EXPECT_EQ(*cursor.find(std::string("x")), 1);
}

} // namespace
} // namespace zarvo::site
