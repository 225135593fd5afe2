// Values nested far deeper than the machine stack could recurse: a template
// builds them in a loop, one level per turn, so printing, comparing and
// freeing them must not take a call per level.
#include "vexa/include/value/map.h"
#include "vexa/src/value/compare.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexa {
namespace {

// A million levels overflow an 8 MiB stack several times over at any frame
// size a recursive walk could have.
constexpr std::size_t beyond_the_stack = 1'000'000;

// `depth` levels around `leaf`: arrays of one element, or, with `maps`, an
// array and a map of the one key "k" by turns.
Value nest(Value leaf, std::size_t depth, bool maps) {
  Value value = std::move(leaf);
  for (std::size_t level = 0; level < depth; ++level) {
    if (maps && level % 2 == 1) {
      Map map(1);
      map.insert(MapKey::from_string("k"), std::move(value));
      value = Value::from_map(std::move(map));
    } else {
      std::vector<Value> items;
      items.push_back(std::move(value));
      value = Value::from_array(std::move(items));
    }
  }
  return value;
}

std::string nested_text(std::string_view leaf, std::size_t depth, bool maps) {
  std::string text;
  for (std::size_t level = depth; level-- > 0;)
    text += maps && level % 2 == 1 ? "{\"k\": " : "[";
  text += leaf;
  for (std::size_t level = 0; level < depth; ++level)
    text += maps && level % 2 == 1 ? '}' : ']';
  return text;
}

Value pair(Value a, Value b) {
  return Value::from_array({std::move(a), std::move(b)});
}

Value record(const char *key, Value value) {
  Map map;
  map.insert(MapKey::from_string(key), std::move(value));
  return Value::from_map(std::move(map));
}

TEST(DeepNesting, PrintsEveryLevel) {
  // Around the depths where a walk's first levels give way to the heap, and
  // far below the stack.
  for (const std::size_t depth : {std::size_t{1}, std::size_t{15}, std::size_t{16}, std::size_t{17},
                                  std::size_t{33}, beyond_the_stack}) {
    for (const bool maps : {false, true}) {
      const Value value = nest(pair(Value::from_string("a\"b"), Value::none()), depth, maps);
      const std::string expected = nested_text(R"(["a\"b", ])", depth, maps);
      const std::string printed = display_value(value);
      EXPECT_TRUE(printed == expected) << "depth " << depth << (maps ? " with maps" : "");
    }
  }
}

TEST(DeepNesting, PrintsElementsAfterADeepOne) {
  // Each level holds the deeper level and then a number, so every level is
  // left with elements still to print.
  Value value = Value::from_u64(0);
  std::string expected = "0";
  for (std::uint64_t level = 1; level <= 40; ++level) {
    value = pair(std::move(value), Value::from_u64(level));
    expected = "[" + expected + ", " + std::to_string(level) + "]";
  }
  EXPECT_EQ(display_value(value), expected);
}

TEST(DeepNesting, ComparesDownToTheDeepestLevel) {
  struct Case {
    const char *name;
    Value a;
    Value b;
    bool maps;
    bool equal;
    Ordering order;
  };
  const Case cases[] = {
      {"same leaves", Value::from_u64(1), Value::from_f64(1.0), false, true, Ordering::Equal},
      {"smaller leaf", Value::from_u64(1), Value::from_u64(2), false, false, Ordering::Less},
      {"larger leaf", Value::from_string("b"), Value::from_string("a"), false, false,
       Ordering::Greater},
      {"shorter innermost array", pair(Value::from_u64(1), Value::from_u64(2)),
       Value::from_array({Value::from_u64(1), Value::from_u64(2), Value::from_u64(0)}), false,
       false, Ordering::Less},
      {"leaves of other kinds", Value::from_string("1"), Value::from_u64(1), false, false,
       Ordering::Unordered},
      {"same leaves inside maps", Value::from_u64(1), Value::from_u64(1), true, true,
       Ordering::Unordered},
      {"other leaves inside maps", Value::from_u64(1), Value::from_u64(2), true, false,
       Ordering::Unordered},
      {"innermost maps of other keys", record("k", Value::from_u64(1)),
       record("j", Value::from_u64(1)), true, false, Ordering::Unordered},
  };
  for (const Case &c : cases) {
    // Built apart, so that no level shares a block and every level is walked.
    const Value a = nest(c.a, beyond_the_stack, c.maps);
    const Value b = nest(c.b, beyond_the_stack, c.maps);
    EXPECT_EQ(values_equal(a, b), c.equal) << c.name;
    EXPECT_EQ(values_equal(b, a), c.equal) << c.name;
    EXPECT_EQ(compare_values(a, b), c.order) << c.name;
  }
}

TEST(DeepNesting, FreesEveryLevelAndKeepsWhatIsStillHeld) {
  const std::size_t half = beyond_the_stack / 2;
  Value inner = nest(Value::from_string("leaf"), half, true);
  Value outer = nest(inner, half, true);
  // Freeing the outer half stops where another holder still has a level.
  outer = Value();
  EXPECT_TRUE(display_value(inner) == nested_text(R"("leaf")", half, true));
  inner = Value();
  EXPECT_TRUE(display_value(inner).empty());

  // A chain that no one else holds goes whole, arrays and maps alike.
  for (const bool maps : {false, true}) {
    Value chain = nest(Value::from_u64(7), beyond_the_stack, maps);
    chain = Value();
    EXPECT_TRUE(chain.is(ValueKind::Undefined));
  }
}

} // namespace
} // namespace vexa
