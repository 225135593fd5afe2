/*
 * Checks where strings are stored, when copies share a block, and how long shared text lives. Many
 * tests compare data pointers, since equal addresses show sharing or moving where equal contents
 * would not.
 */
#include "vexa/include/value/value.h"

#include "vexa/include/value/map.h"
#include "vexa/src/value/compare.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

TEST(ValueStrings, InlineUpToTwentyOneBytes) {
  const std::string exact(21, 'x');
  const std::string longer(22, 'x');
  const Value a = Value::from_string(exact);
  const Value b = Value::from_string(longer);
  EXPECT_TRUE(a.is_inline_string());
  EXPECT_FALSE(b.is_inline_string());
  EXPECT_EQ(a.as_string(), exact);
  EXPECT_EQ(b.as_string(), longer);
  EXPECT_EQ(display_value(b), longer);
  // Built separately, so the two blocks differ and equality has to come from the bytes.
  EXPECT_EQ(compare_values(Value::from_string(exact + "x"), b), Ordering::Equal);
  // é is two bytes: ten of them and one more byte no longer fit.
  std::string accents;
  for (int i = 0; i < 10; ++i)
    accents += "\xC3\xA9";
  EXPECT_TRUE(Value::from_string(accents + "a").is_inline_string());
  EXPECT_FALSE(Value::from_string(accents + "ab").is_inline_string());
}

TEST(ValueStrings, SafeMarkTravelsButDoesNotCompare) {
  const Value safe = Value::from_string("<b>", StringKind::Safe);
  // The copy constructor carries the string kind along with the text, while the equality below
  // looks only at the text.
  const Value copy = safe;
  EXPECT_EQ(copy.string_kind(), StringKind::Safe);
  EXPECT_TRUE(values_equal(safe, Value::from_string("<b>")));
}

TEST(ValueStrings, NamedConstructorsMarkTheirText) {
  const std::string borrowed(30, 'b');
  const Value normal = make_string_value_from_str(borrowed);
  EXPECT_EQ(normal.as_string(), borrowed);
  EXPECT_EQ(normal.string_kind(), StringKind::Normal);
  EXPECT_EQ(make_string_value("ab").string_kind(), StringKind::Normal);
  EXPECT_EQ(make_safe_string_value("<i>").string_kind(), StringKind::Safe);
  const Value copy = clone_value(normal);
  EXPECT_TRUE(normal.is_shared());
  // The same address shows that cloning a long string adds a holder and copies no bytes.
  EXPECT_EQ(copy.as_string().data(), normal.as_string().data());
}

TEST(ValueCopies, SharePayloadsInsteadOfCopying) {
  const Value text = Value::from_string(std::string(100, 'a'));
  // Negative and too large for 64 bits, so it exercises the signed reading of the unsigned
  // storage.
  const Value wide = Value::from_i128(-(static_cast<__int128>(1) << 100));
  const Value list = Value::from_array({text, wide});
  EXPECT_FALSE(list.is_shared());
  {
    const Value copies[] = {text, wide, list};
    EXPECT_TRUE(copies[0].is_shared());
    EXPECT_TRUE(copies[1].is_shared());
    EXPECT_TRUE(copies[2].is_shared());
    EXPECT_EQ(copies[1].as_i128(), wide.as_i128());
    EXPECT_EQ(copies[2].as_array().data(), list.as_array().data());
  }
  // The copies were destroyed at the end of the inner scope, leaving the list as sole holder
  // again.
  EXPECT_FALSE(list.is_shared());
}

TEST(ValueCopies, TakeArrayCopiesOnlyWhenShared) {
  Value list = Value::from_array({Value::from_u64(1), Value::from_u64(2)});
  const Value *first = list.as_array().data();
  // A second holder, which forces take_array to copy the vector instead of moving it.
  const Value keep = list;
  auto copied = std::move(list).take_array();
  ASSERT_TRUE(copied);
  EXPECT_NE(copied->data(), first);
  EXPECT_TRUE(list.is(ValueKind::Undefined));

  Value alone = keep;
  // `keep` still holds it: shared, so copied; after dropping keep's twin, moved.
  Value sole = Value::from_array({Value::from_u64(3)});
  // Taken before the move: a sole holder hands over its vector, so the elements must keep this
  // address.
  const Value *sole_data = sole.as_array().data();
  auto moved = std::move(sole).take_array();
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->data(), sole_data);
  // The value is an array, so asking for a map gives nullopt.
  EXPECT_FALSE(std::move(alone).take_map());
}

TEST(ValueCopies, AssignFromAnElementOfTheReplacedValue) {
  Value outer = Value::from_array({Value::from_string(std::string(40, 'z')), Value::from_u64(1)});
  // The source lies inside the array that this assignment frees. Its 40 bytes need a shared block,
  // so a release made too early would destroy the text.
  outer = outer.as_array()[0];
  EXPECT_EQ(outer.as_string(), std::string(40, 'z'));
  Value again = Value::from_array({Value::from_array({Value::from_u64(7)})});
  // Here the temporary already holds the inner array, which has to survive the freeing of the
  // outer one.
  again = Value(again.as_array()[0]);
  EXPECT_EQ(display_value(again), "[7]");
}

TEST(ValueCopies, SharedTextViewsItsOwnersBytesAndKeepsThemAlive) {
  auto owner = std::make_shared<const std::string>(std::string(40, 'q'));
  const std::weak_ptr<const std::string> watch = owner;
  Value text = Value::from_shared_text(*owner, owner, StringKind::Safe);
  // The same address as the owner's bytes: the text is viewed and not copied.
  EXPECT_EQ(text.as_string().data(), owner->data());
  EXPECT_EQ(text.string_kind(), StringKind::Safe);
  // A text that fits in the value is copied into it.
  EXPECT_TRUE(
      Value::from_shared_text(std::string_view(*owner).substr(0, 5), owner).is_inline_string());
  // From here on only the block behind `text` keeps the owner's string alive.
  owner.reset();
  {
    auto key = value_to_key(text);
    ASSERT_TRUE(key);
    EXPECT_TRUE(text.is_shared()); // the key holds the same block
    // Now the key is the last holder, and the owner must still be alive.
    text = Value();
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(key->text(), std::string(40, 'q'));
  }
  // The key ended with the scope, which freed the block and with it the last reference to the
  // owner.
  EXPECT_TRUE(watch.expired());
}

TEST(ValueKinds, NamesForMessages) {
  EXPECT_EQ(kind_name(Value()), "undefined");
  // The name for maps covers records too, since both are stored as the same kind.
  EXPECT_EQ(kind_name(Value::from_map(Map())), "map/struct");
  EXPECT_EQ(kind_name(Value::from_u128(1)), "u128");
  EXPECT_EQ(kind_name(Value::from_bytes({})), "bytes");
}

} // namespace
} // namespace vexa
