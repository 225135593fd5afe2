/*
 * Checks how keys are matched, ordered and converted, and that a map keeps finding its entries
 * while it grows, is copied and is sorted. The first tests pin single rules with hand-picked keys.
 * The last one drives random inserts and copies and holds the map against a plain vector as it
 * goes. Its generator has a fixed seed, so a failure repeats.
 */
#include "vexa/include/value/map.h"

#include <gtest/gtest.h>

#include <random>

namespace vexa {
namespace {

TEST(MapKeys, IntegerWidthsAreOneKey) {
  Map map;
  EXPECT_FALSE(map.insert(MapKey::from_u64(1), Value::from_string("first")));
  auto previous = map.insert(MapKey::from_i64(1), Value::from_string("second"));
  ASSERT_TRUE(previous);
  EXPECT_EQ(previous->as_string(), "first");
  EXPECT_EQ(map.size(), 1u);
  // The stored key keeps its kind.
  EXPECT_EQ(map.entries()[0].key.kind(), MapKey::Kind::U64);
  EXPECT_NE(map.find(MapKey::from_i128(1)), nullptr);
  EXPECT_EQ(map.find(MapKey::from_i64(-1)), nullptr);
  // Both hold the same 64 bits, so only the sign tells them apart.
  EXPECT_FALSE(keys_equal(MapKey::from_i64(-1), MapKey::from_u64(UINT64_MAX)));
  EXPECT_EQ(hash_key(map.keys(), MapKey::from_u128(5)), hash_key(map.keys(), MapKey::from_i64(5)));
}

TEST(MapKeys, FromValues) {
  const Value long_text = Value::from_string(std::string(30, 'k'));
  auto key = value_to_key(long_text);
  ASSERT_TRUE(key);
  EXPECT_TRUE(long_text.is_shared()); // the key shares the buffer
  EXPECT_EQ(key->text(), std::string(30, 'k'));
  EXPECT_TRUE(
      keys_equal(*value_to_key(Value::from_string("a", StringKind::Safe)), MapKey::borrowed("a")));
  // 2.0 is refused although it is a whole number: floats are not keys, whatever their value.
  for (const Value &bad : {Value::from_f64(2.0), Value(), Value::none(), Value::from_array({})}) {
    auto refused = value_to_key(bad);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().display(), "Not a valid key type");
  }
  EXPECT_TRUE(key_to_value(MapKey::from_i64(-4)).is(ValueKind::I64));
  EXPECT_EQ(key_to_value(MapKey::from_string("s")).as_string(), "s");
}

TEST(MapOrder, SortedByKeyWhateverTheInsertionOrder) {
  Map map;
  // Enough entries to use the hash index, inserted in a scrambled order.
  for (int i = 0; i < 100; ++i) {
    // 37 and 100 have no common factor, so each number from 0 to 99 comes up once: 0, 37, 74, 11
    // and so on.
    const int n = (i * 37) % 100;
    map.insert(MapKey::from_string("k" + std::to_string(n)), Value::from_i64(n));
  }
  map.insert(MapKey::from_i64(-3), Value::none());
  map.insert(MapKey::from_bool(true), Value::none());
  // Needs in_place_limit to be at most 101; with a higher limit every key would go straight to its
  // place and the map would stay sorted.
  EXPECT_FALSE(map.is_sorted());
  map.sort();
  const auto entries = map.entries();
  ASSERT_EQ(entries.size(), 102u);
  EXPECT_EQ(entries[0].key.kind(), MapKey::Kind::Bool);
  EXPECT_EQ(entries[1].key.as_i64(), -3);
  // This is text order, not number order: "k10" stands between "k1" and "k11".
  for (std::size_t i = 2; i + 1 < entries.size(); ++i)
    EXPECT_LT(entries[i].key.text(), entries[i + 1].key.text());
  // Lookups still work after the reorder.
  for (int n = 0; n < 100; ++n) {
    const Value *found = map.find("k" + std::to_string(n));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->as_i64(), n);
  }
  EXPECT_EQ(map.find("k100"), nullptr);
}

TEST(MapOrder, MapValuesAreAlwaysSorted) {
  Map map;
  map.insert(MapKey::from_string("b"), Value::from_u64(1));
  map.insert(MapKey::from_string("a"), Value::from_u64(2));
  const Value value = Value::from_map(std::move(map));
  EXPECT_TRUE(value.as_map().is_sorted());
  EXPECT_EQ(value.as_map().entries()[0].key.text(), "a");
}

// Keys of every kind: bools, numbers under all four widths (so equal numbers
// meet under different kinds), and strings short enough to sit in the key and
// too long to.
MapKey random_key(std::mt19937 &random) {
  // From -20 to 19, a range small enough for keys to repeat and so to reach the replacing path of
  // insert.
  const int n = static_cast<int>(random() % 40) - 20;
  switch (random() % 6) {
  case 0:
    return MapKey::from_bool(n % 2 == 0);
  case 1:
    return n >= 0 ? MapKey::from_u64(static_cast<std::uint64_t>(n)) : MapKey::from_i64(n);
  case 2:
    return MapKey::from_i128(n);
  case 3:
    // Multiples of 2^70, whose set bits lie in the high word; n = -20 gives 0, which equals a 0 of
    // another width.
    return MapKey::from_u128(static_cast<unsigned __int128>(n + 20) << 70);
  default:
    // Up to 23 copies of one character and then the number, so the text is never empty. From n =
    // 11 on the character code is above 127, which brings in bytes that are negative where char is
    // signed.
    return MapKey::from_string(std::string(random() % 24, 'a' + static_cast<char>(n + 20)) +
                               std::to_string(n));
  }
}

// Every way of building a map — any capacity, copies with room to spare,
// keys in any order, replacements — agrees with a plain list that is
// searched and sorted the slow way.
TEST(MapOrder, AgreesWithASortedListWhateverTheBuildingSteps) {
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    Map map(random() % 60);
    std::vector<MapEntry> expected;
    const int steps = static_cast<int>(random() % 90);
    for (int step = 0; step < steps; ++step) {
      if (random() % 16 == 0) {
        // The copy has room for at most 7 more entries, so later inserts may have to grow it.
        map = Map(map, random() % 8);
      }
      MapKey key = random_key(random);
      const auto same = std::find_if(expected.begin(), expected.end(), [&](const MapEntry &entry) {
        return keys_equal(entry.key, key);
      });
      const std::optional<Value> previous = map.insert(key, Value::from_i64(step));
      ASSERT_EQ(previous.has_value(), same != expected.end());
      if (same != expected.end()) {
        EXPECT_EQ(previous->as_i64(), same->value.as_i64());
        same->value = Value::from_i64(step);
      } else {
        expected.push_back(MapEntry{key, Value::from_i64(step)});
      }
      // Looking up after each insert tests the index while the map is still unsorted as well.
      const Value *found = map.find(key);
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(found->as_i64(), step);
    }
    std::sort(expected.begin(), expected.end(),
              [](const MapEntry &a, const MapEntry &b) { return compare_keys(a.key, b.key) < 0; });
    map.sort();
    const auto entries = map.entries();
    ASSERT_EQ(entries.size(), expected.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      EXPECT_TRUE(keys_equal(entries[i].key, expected[i].key));
      EXPECT_EQ(entries[i].value.as_i64(), expected[i].value.as_i64());
      // String keys take the string_view overload, so borrowed keys are matched against stored
      // ones too.
      const Value *found =
          entries[i].key.is_string() ? map.find(entries[i].key.text()) : map.find(entries[i].key);
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(found->as_i64(), expected[i].value.as_i64());
    }
    // Generated strings end in a digit, so this one cannot be present.
    EXPECT_EQ(map.find("absent"), nullptr);
  }
}

} // namespace
} // namespace vexa
