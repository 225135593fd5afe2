/*
 * Checks the parser through its public entry point. Most cases are pairs of input and expected
 * text: read() parses the input and gives back either the compactly written value or the described
 * fault with its offset, so one table form covers both outcomes. Number classes and the nesting
 * limit are checked on the parse result itself, because the written text would not show them
 * directly.
 */
#include "lib/json/reader.h"

#include <gtest/gtest.h>

#include <cmath>

#include "lib/json/writer.h"

namespace json {
namespace {

// The value written back compactly, or "error: <describe> @<offset>".
std::string read(std::string_view text) {
  // Goes through the writer too, so an expected text depends on both directions: white space is
  // dropped and object keys come out sorted.
  auto value = parse(text);
  if (!value)
    return "error: " + describe(value.error()) + " @" + std::to_string(value.error().offset);
  return *to_string(*value);
}

struct Case {
  const char *text;
  const char *expected;
};

void expect_cases(std::initializer_list<Case> cases) {
  // EXPECT rather than ASSERT, so one failing row does not hide the rows after it; the input is
  // printed to identify the row.
  for (const Case &c : cases)
    EXPECT_EQ(read(c.text), c.expected) << "input: " << c.text;
}

// Covers escapes, a surrogate pair, raw UTF-8, nesting and white space around a value. The rows
// with repeated keys pin down that the last value wins, even when the repeats are interleaved.
TEST(JsonReader, ValuesOfEveryKind) {
  expect_cases({
      {"null", "null"},
      {" true ", "true"},
      {"false", "false"},
      {"\"a\\\"b\\\\c\\/d\\b\\f\\n\\r\\t\"", "\"a\\\"b\\\\c/d\\b\\f\\n\\r\\t\""},
      {"\"\\u00e9\\u20AC\\ud83d\\ude00\"", "\"é€😀\""},
      {"\"caf\xC3\xA9\"", "\"café\""},
      {"[]", "[]"},
      {"[1, [2, [3]], {}]", "[1,[2,[3]],{}]"},
      {"{\"z\": 1, \"a\": {\"y\": null, \"b\": []}}", "{\"a\":{\"b\":[],\"y\":null},\"z\":1}"},
      {"{\"a\": 1, \"a\": 2}", "{\"a\":2}"},
      {"{\"b\": 1, \"a\": 2, \"b\": 3, \"a\": 4}", "{\"a\":4,\"b\":3}"},
      {"42 \t\r\n ", "42"},
  });
}

// Pairs each integer limit with its neighbour just outside: 18446744073709551615 is still u64 and
// one more is f64; -9223372036854775808 is still i64 and one less is f64. A fraction or exponent
// makes a double even of a whole number.
TEST(JsonReader, NumberClasses) {
  struct {
    const char *text;
    NumberClass expected;
  } cases[] = {
      {"0", NumberClass::u64},
      {"18446744073709551615", NumberClass::u64},
      {"18446744073709551616", NumberClass::f64},
      {"-1", NumberClass::i64},
      {"-9223372036854775808", NumberClass::i64},
      {"-9223372036854775809", NumberClass::f64},
      {"-0", NumberClass::f64},
      {"1e3", NumberClass::f64},
      {"1.0", NumberClass::f64},
      {"-0.0", NumberClass::f64},
  };
  for (const auto &c : cases) {
    auto value = parse(c.text);
    ASSERT_TRUE(value) << c.text;
    EXPECT_EQ(value->number_class(), c.expected) << c.text;
  }
  // The class alone would not show a lost sign, and 0.0 == -0.0 holds, hence signbit.
  EXPECT_TRUE(std::signbit(parse("-0")->as_f64()));
  EXPECT_EQ(parse("-9223372036854775808")->as_i64(), INT64_MIN);
  // Underflow is accepted as zero, whereas 1e400 is a fault in the table below.
  EXPECT_EQ(parse("1e-400")->as_f64(), 0.0);
  EXPECT_EQ(parse("2.5E+2")->as_f64(), 250.0);
}

// At the end of the text the column counts the bytes of the last line, so `[1` gives column 2 and
// offset 1. The rows with \r\n show that a carriage return counts as a byte but only the line feed
// starts a new line.
TEST(JsonReader, FaultsWithLineColumnAndOffset) {
  expect_cases({
      {"", "error: unexpected end of input, expected a value at line 1 column 0 @0"},
      {"{\n", "error: unexpected end of input in an object at line 2 column 0 @2"},
      {"[1", "error: unexpected end of input in an array at line 1 column 2 @1"},
      {"1 2", "error: trailing characters at line 1 column 3 @2"},
      {"[1,]", "error: trailing comma at line 1 column 4 @3"},
      {"{\"a\":1,}", "error: trailing comma at line 1 column 8 @7"},
      {"[1 2]", "error: expected `,` or `]` at line 1 column 4 @3"},
      {"{\"a\" 1}", "error: expected `:` at line 1 column 6 @5"},
      {"{\"a\":1 \"b\":2}", "error: expected `,` or `}` at line 1 column 8 @7"},
      {"{1:2}", "error: expected a string key at line 1 column 2 @1"},
      {"tru", "error: unexpected end of input, expected a value at line 1 column 3 @2"},
      {"nul1", "error: expected a value at line 1 column 4 @3"},
      {"'a'", "error: expected a value at line 1 column 1 @0"},
      {"01", "error: invalid number: leading zero at line 1 column 2 @1"},
      {"-", "error: unexpected end of input in a number at line 1 column 1 @0"},
      {"1.", "error: unexpected end of input in a number at line 1 column 2 @1"},
      {"1.e5", "error: invalid number at line 1 column 3 @2"},
      {"+1", "error: expected a value at line 1 column 1 @0"},
      {".5", "error: expected a value at line 1 column 1 @0"},
      {"1e400", "error: number out of range at line 1 column 1 @0"},
      {"-1e400", "error: number out of range at line 1 column 1 @0"},
      {"NaN", "error: expected a value at line 1 column 1 @0"},
      {"\"abc", "error: unexpected end of input in a string at line 1 column 4 @3"},
      {"\"a\tb\"", "error: control character in a string at line 1 column 3 @2"},
      {"\"\\x41\"", "error: invalid escape at line 1 column 3 @2"},
      {"\"\\u12G4\"", "error: invalid \\u escape at line 1 column 6 @5"},
      {"\"\\ud800\"", "error: lone surrogate in a \\u escape at line 1 column 7 @6"},
      {"\"\\udc00\"", "error: lone surrogate in a \\u escape at line 1 column 7 @6"},
      {"\"\\ud800\\u0041\"", "error: lone surrogate in a \\u escape at line 1 column 13 @12"},
      {"\"\xFF\"", "error: invalid UTF-8 in a string at line 1 column 2 @1"},
      {"\"\xED\xA0\x80\"", "error: invalid UTF-8 in a string at line 1 column 2 @1"},
      {"[\n1,\n2 x]", "error: expected `,` or `]` at line 3 column 3 @7"},
      {"[\r\n1,\r\n2 x]", "error: expected `,` or `]` at line 3 column 3 @9"},
      {"\xEF\xBB\xBF{}", "error: expected a value at line 1 column 1 @0"},
  });
}

TEST(JsonReader, NestingStopsAt127Levels) {
  std::string ok = std::string(127, '[') + std::string(127, ']');
  EXPECT_TRUE(parse(ok));
  std::string deep = std::string(128, '[') + std::string(128, ']');
  auto refused = parse(deep);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "arrays and objects nest deeper than 127 levels");
  // The fault stands on the 128th bracket itself, the first one over the limit.
  EXPECT_EQ(refused.error().column, 128u);
  std::string objects;
  // Objects count against the same limit; this text is well formed apart from its 128 levels.
  for (int i = 0; i < 128; ++i)
    objects += "{\"a\":";
  EXPECT_FALSE(parse(objects + "1" + std::string(128, '}')));
  // The brackets are never closed, but the depth check refuses the text at the 128th, long before
  // the recursion could exhaust the stack.
  EXPECT_FALSE(parse(std::string(100000, '[')));
}

} // namespace
} // namespace json
