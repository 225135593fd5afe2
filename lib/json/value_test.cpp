/*
 * Pins down how Value classes numbers, orders and deduplicates object keys, and behaves when
 * copied or moved. Most checks rest on equality between values, so a change in what counts as
 * equal can affect all three tests.
 */
#include "lib/json/value.h"

#include <gtest/gtest.h>

namespace json {
namespace {

TEST(JsonValue, IntegersAreClassedBySign) {
  EXPECT_EQ(Value(0).number_class(), NumberClass::u64);
  EXPECT_EQ(Value(std::int64_t{7}).number_class(), NumberClass::u64);
  EXPECT_EQ(Value(-7).number_class(), NumberClass::i64);
  EXPECT_EQ(Value(7.0).number_class(), NumberClass::f64);
  EXPECT_EQ(Value(std::int64_t{7}), Value(std::uint64_t{7}));
}

TEST(JsonValue, ObjectsKeepKeysSortedAndUnique) {
  // The second "b" replaces the first, so five members give four keys. Order is by unsigned byte:
  // "Z" (0x5A) comes before "a" (0x61), and 0xC3 comes last.
  Value object(Value::Object{{"b", 1}, {"a", 2}, {"b", 3}, {"\xC3\xA9", 4}, {"Z", 5}});
  std::vector<std::string> keys;
  for (const Member &member : object.as_object())
    keys.push_back(member.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"Z", "a", "b", "\xC3\xA9"}));
  EXPECT_EQ(*object.find("b"), Value(3));
  EXPECT_EQ(object.find("c"), nullptr);
  object.insert_or_assign("c", Value(true));
  object.insert_or_assign("a", Value("x"));
  EXPECT_EQ(*object.find("a"), Value("x"));
  // "c" went in at its sorted place after "b", while "a" was overwritten without adding a member.
  EXPECT_EQ(object.as_object()[2].key, "b");
  EXPECT_EQ(object.as_object()[3].key, "c");
}

TEST(JsonValue, CopiesAreDeepAndMovesLeaveNull) {
  Value original(Value::Object{{"list", Value(Value::Array{1, "two", 3.0})}, {"name", "x"}});
  Value copy = original;
  copy.insert_or_assign("name", Value("y"));
  copy.insert_or_assign("extra", Value(false));
  EXPECT_EQ(*original.find("name"), Value("x"));
  EXPECT_EQ(original.find("extra"), nullptr);
  Value &self = copy;
  copy = self; // self-assignment keeps the value
  EXPECT_EQ(*copy.find("name"), Value("y"));
  Value moved = std::move(copy);
  EXPECT_TRUE(copy.is_null());
  EXPECT_EQ(moved.find("list")->as_array().size(), 3u);
  moved = original;
  EXPECT_EQ(moved, original);
  // The number class counts in equality: 1 is u64 and 1.0 is f64.
  EXPECT_NE(Value(1), Value(1.0));
  EXPECT_NE(Value(-1), Value(std::uint64_t{1}));
}

} // namespace
} // namespace json
