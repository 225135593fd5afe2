/*
 * Checks the reader on small TOML texts parsed in place: the types, key order and spans of what it
 * accepts, and the message and place of what it refuses. Spans are tested by cutting them out of
 * the input text, which shows both offset and length to be right.
 */
#include "src/config/kit_extra.h"

#include "lib/toml/parse.h"

#include <gtest/gtest.h>

namespace zarvo::config {
namespace {

std::expected<KitExtraTable, KitExtraError> read(const std::string &text, KitExtraMode mode) {
  auto document = toml::parse(text);
  EXPECT_TRUE(document) << text;
  return read_kit_extra_table(document->root(), mode);
}

TEST(KitExtra, ReadsEveryKindInKeyOrderWithSpans) {
  // The keys are out of order at the top level and inside t, so both levels must be sorted. The
  // list mixes integer and string one level down, which is allowed, and [[tables]] must come out
  // as an array.
  const std::string text = "z = \"s\"\na = 1\nf = 2.5\nb = true\nd = 2024-01-01T10:00:00\n"
                           "list = [[1], [\"x\"]]\nt = { y = 1, x = 2 }\n[[tables]]\nk = 1\n";
  auto table = read(text, KitExtraMode::values);
  ASSERT_TRUE(table) << table.error().message;
  std::vector<std::string> keys;
  for (const auto &[key, value] : table->entries) {
    keys.push_back(key + ":" + std::string(value.type_name()));
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"a:integer", "b:boolean", "d:datetime", "f:float",
                                            "list:array", "t:table", "tables:array", "z:string"}));
  EXPECT_EQ(std::get<KitExtraDateTime>(table->find("d")->value).text, "2024-01-01T10:00:00");
  const KitExtraValue &inner = *table->find("t");
  EXPECT_EQ(std::get<KitExtraTable>(inner.value).entries.front().key, "x");
  EXPECT_EQ(text.substr(inner.span.offset, inner.span.length), "{ y = 1, x = 2 }");
}

TEST(KitExtra, RefusesWithTheFirstFaultInFileOrder) {
  // Each case gives the text, the mode, the message and the exact source text the error span must
  // cover. In the first, b is written before a, so inf is reported although a sorts first.
  const std::tuple<std::string, KitExtraMode, std::string, std::string> cases[] = {
      {"b = inf\na = nan\n", KitExtraMode::values, "kit extra floating-point values must be finite",
       "inf"},
      {"a = [\"x\", 1]\n", KitExtraMode::values,
       "kit extra schema arrays must contain one TOML value type", "1"},
      {"a = []\n", KitExtraMode::schema, "kit extra schema arrays must not be empty", "[]"},
      {"a = { b = [] }\n", KitExtraMode::schema, "kit extra schema arrays must not be empty", "[]"},
      {"a = 9223372036854775808\n", KitExtraMode::values,
       "kit extra integers must fit in a signed 64-bit integer", "9223372036854775808"},
  };
  for (const auto &[text, mode, message, at] : cases) {
    auto table = read(text, mode);
    ASSERT_FALSE(table) << text;
    EXPECT_EQ(table.error().message, message) << text;
    EXPECT_EQ(text.substr(table.error().span.offset, table.error().span.length), at) << text;
  }
  // The array refused above in schema mode is accepted as a value.
  EXPECT_TRUE(read("a = []\n", KitExtraMode::values));
}

} // namespace
} // namespace zarvo::config
