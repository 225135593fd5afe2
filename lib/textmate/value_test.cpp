/*
 * Checks the value decoder on hand-written encodings: one valid tree that is read back through the
 * accessors, a table of damaged inputs with their exact error texts, and nesting past the limit.
 */
#include "lib/textmate/value.h"

#include <gtest/gtest.h>

namespace textmate {
namespace {

std::string bytes(std::initializer_list<int> list) {
  std::string out;
  for (int b : list)
    out += static_cast<char>(b);
  return out;
}

// Tag 7 with count 2 opens the object. Keys carry no tag, just a length and their text, so "1,
// 'a'" is a key, while the string value "hi" is "5, 2, 'h', 'i'".
TEST(Value, DecodesEveryKind) {
  // {"a": [null, true, -3, "hi"], "b": false}
  auto v = decode_value(bytes({7, 2, 1, 'a', 6, 4, 0, 2, 3, 5, 5, 2, 'h', 'i', 1, 'b', 1}));
  ASSERT_TRUE(v) << v.error();
  auto *a = v->find("a");
  ASSERT_TRUE(a && a->as_array());
  ASSERT_EQ(a->as_array()->size(), 4u);
  EXPECT_TRUE((*a->as_array())[0].is_null());
  EXPECT_TRUE(*(*a->as_array())[1].as_bool());
  EXPECT_EQ(*(*a->as_array())[2].as_int(), -3);
  EXPECT_EQ(*(*a->as_array())[3].as_string(), "hi");
  EXPECT_FALSE(*v->find("b")->as_bool());
  EXPECT_EQ(v->find("c"), nullptr);
}

// The string claims nine bytes but has one, the array claims two items but has one, and 0x80
// announces a further varint byte that never comes.
TEST(Value, RefusesDamagedInput) {
  struct Case {
    std::string input;
    std::string error;
  } cases[] = {
      {"", "truncated value"},
      {bytes({5, 9, 'a'}), "truncated string"},
      {bytes({6, 2, 0}), "truncated value"},
      {bytes({0, 0}), "trailing bytes after value"},
      {bytes({42}), "unknown value tag 42"},
      {bytes({3, 0x80}), "truncated integer"},
  };
  for (auto &c : cases) {
    auto v = decode_value(c.input);
    ASSERT_FALSE(v);
    EXPECT_EQ(v.error(), c.error);
  }
}

// Wraps a null in 600 one-item arrays. The depth check fires before the null is reached.
TEST(Value, RefusesDeepNesting) {
  std::string deep;
  for (int i = 0; i < 600; ++i)
    deep += bytes({6, 1});
  deep += bytes({0});
  auto v = decode_value(deep);
  ASSERT_FALSE(v);
  EXPECT_EQ(v.error(), "nesting too deep");
}

} // namespace
} // namespace textmate
