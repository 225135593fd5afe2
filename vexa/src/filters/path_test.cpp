/*
 * Checks which path segments index an array, which read a map key and which find nothing, with
 * at() turning the result into text.
 */
#include "vexa/src/filters/path.h"

#include "vexa/include/testing/render_fixture.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

// A none value displays as empty text, so the kind is added: "|none" is a value that was found,
// "nothing" a null pointer.
std::string at(const Value &value, std::string_view path) {
  const Value *found = get_value_at_path(value, path);
  return found ? display_value(*found) + "|" + std::string(kind_name(*found)) : "nothing";
}

TEST(ValueAtPath, IndexesArraysAndKeysMaps) {
  // The keys "0", "" and "-1" sit next to an array so that the same segment can be tried on both.
  const Value value =
      testing::value_of(R"({"items": [{"name": "a"}, {"name": "b"}], "0": "zero", "": "empty",
                          "-1": "minus", "n": none})");
  EXPECT_EQ(at(value, "items.0.name"), "a|string");
  EXPECT_EQ(at(value, "items.+1.name"), "b|string");
  EXPECT_EQ(at(value, "items.-1"), "nothing");
  EXPECT_EQ(at(value, "items.2"), "nothing");
  // This is 2^64, one too large for an index, so it becomes a map key, which an array cannot
  // answer.
  EXPECT_EQ(at(value, "items.18446744073709551616"), "nothing");
  // A number never reads a map key; other segments always do.
  EXPECT_EQ(at(value, "0"), "nothing");
  EXPECT_EQ(at(value, "-1"), "minus|string");
  EXPECT_EQ(at(value, ""), "empty|string");
  // Two dots in a row make an empty segment, a key for maps only.
  EXPECT_EQ(at(value, "items..name"), "nothing");
  EXPECT_EQ(at(value, "n"), "|none");
  // None answers a longer path just when it is the starting value, as in the next case; here it is
  // reached midway.
  EXPECT_EQ(at(value, "n.x"), "nothing");
  EXPECT_EQ(at(Value::none(), "any.path"), "|none");
  EXPECT_EQ(at(Value(), "any"), "nothing");
}

} // namespace
} // namespace vexa
