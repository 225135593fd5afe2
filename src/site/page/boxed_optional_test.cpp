/*
 * Checks that a boxed optional copies, compares, moves, refills and empties its value, each step
 * working on the state that the previous one left.
 */
#include "src/site/page/boxed_optional.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zarvo::site {
namespace {

TEST(BoxedOptional, CopiesOwnTheirValueAndCompareByIt) {
  BoxedOptional<std::vector<std::string>> empty;
  EXPECT_FALSE(empty);
  EXPECT_TRUE(empty == std::nullopt);

  BoxedOptional<std::vector<std::string>> one(std::vector<std::string>{"a"});
  BoxedOptional<std::vector<std::string>> copy = one;
  copy->push_back("b");
  EXPECT_EQ(*one, std::vector<std::string>{"a"}) << "a copy shares no cell";
  EXPECT_FALSE(one == copy);

  copy = one;
  EXPECT_TRUE(one == copy);
  // Assigning an empty optional must drop the value that the target holds.
  copy = empty;
  EXPECT_FALSE(copy);
  EXPECT_FALSE(one == copy);

  BoxedOptional<std::vector<std::string>> moved = std::move(one);
  EXPECT_EQ(moved->size(), 1u);
  // The arguments reach the vector's constructor in parentheses, which makes three copies of "x".
  moved.emplace(3, "x");
  EXPECT_EQ(*moved, (std::vector<std::string>{"x", "x", "x"}));
  moved.reset();
  EXPECT_FALSE(moved);
}

} // namespace
} // namespace zarvo::site
