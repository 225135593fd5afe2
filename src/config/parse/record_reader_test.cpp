/*
 * Tests the generic record reading on a small record, then the wording of found values and
 * expected names, then the readers for numbers, enumerations, lists, maps and arbitrary values.
 * Nearly all inputs are one-line documents with a single key `v`, whose value is handed to the
 * reader under test. Refusals are compared as a pair of message and source text under the span, so
 * a right message at the wrong place fails as well. Accepted inputs are compared by the values
 * they give.
 */
#include "src/config/parse/record_reader.h"

#include "src/config/parse/found.h"
#include "src/config/testing/parse_text.h"

#include <gtest/gtest.h>

#include <array>

namespace zarvo::config {
namespace {

using testing::Failure;

enum class Colour { red, green, blue };
// Must stay in the order of the enumerators, as the tests expect the name at a position to give
// the enumerator at that position.
constexpr std::array<std::string_view, 3> colour_names{"red", "green", "blue"};

// A record with one key of each presence, to exercise the generic rules.
struct Sample {
  Spanned<std::string> name;           // required
  std::optional<Spanned<bool>> flag;   // optional
  // The 7 differs from the 0 of a value-initialised number, so a kept default can be told from a
  // lost one.
  Spanned<std::uint64_t> count{7, {}}; // defaulted
};

// The keys are declared as name, flag, count, which is neither byte order nor alphabetical; the
// tests below rely on that to tell reading order from declaration order.
ReadResult<Sample> read_sample(const toml::Value &value) {
  using R = Sample;
  static const RecordReader<R> reader =
      RecordReader<R>("Sample")
          .key("name", Presence::required, into(&R::name, read_text))
          .key("flag", Presence::optional, into(&R::flag, read_bool))
          .key("count", Presence::defaulted, into(&R::count, [](const toml::Value &v) {
                 // The lambda fixes the second argument, since `into` calls its reader with the
                 // value alone; u64 is the type name that appears in the messages.
                 return read_unsigned(v, UnsignedWord::u64);
               }));
  return reader.read(value);
}

// Reads the value of the key `v` in `text` with `read`; gives the failure.
template <class Read> Failure failure_of(const std::string &text, Read read) {
  // The text has to parse and contain the key `v`, because the value found is dereferenced
  // directly.
  auto document = toml::parse(text);
  EXPECT_TRUE(document) << text;
  auto result = read(*document->root().get("v"));
  if (result) {
    // Records the unexpected success and returns an empty Failure, since a successful result has
    // no error to take a message from.
    ADD_FAILURE() << "no failure for " << text;
    return {};
  }
  // A failure that still has no span is shown with the empty span (0, 0), so it does not match a
  // case that expects some source text.
  return {result.error().message,
          testing::covered(text, result.error().span.value_or(toml::Span{}))};
}

// Counterpart of failure_of for accepted inputs. The result is moved out while the parsed document
// ends with this call, so the value must own its data and not refer back to the document.
template <class Read> auto value_of(const std::string &text, Read read) {
  auto document = toml::parse(text);
  EXPECT_TRUE(document) << text;
  auto result = read(*document->root().get("v"));
  EXPECT_TRUE(result) << text << ": " << (result ? "" : result.error().message);
  return std::move(*result);
}

using testing::Case;

// Since only one fault is ever reported, inputs with two faults pin down which one wins.
TEST(RecordReader, RefusesWithTheMessageAndSpanOfTheFirstFault) {
  // `[]` and `["a"]` differ only in the number reported: name is required, so the first stops at
  // index 0, while the second fills name and stops at the optional flag, index 1. In `{ zzz = 1,
  // name = 2 }` the wrong type wins over the unknown key, as `name` sorts first.
  const Case cases[] = {
      // Keys are visited in byte order: `count` before `name` before `zzz`.
      {"v = { zzz = 1, name = 2 }", {"invalid type: integer `2`, expected a string", "2"}},
      {"v = { zzz = 1, name = \"x\" }",
       {"unknown field `zzz`, expected one of `name`, `flag`, `count`", "zzz"}},
      {"v = { Name = \"x\" }",
       {"unknown field `Name`, expected one of `name`, `flag`, `count`", "Name"}},
      {"v = { count = -1, name = 1 }", {"invalid value: integer `-1`, expected u64", "-1"}},
      // An unknown key is reported before a missing required key.
      {"v = { flag = true, other = 1 }",
       {"unknown field `other`, expected one of `name`, `flag`, `count`", "other"}},
      {"v = { flag = true }", {"missing field `name`", "{ flag = true }"}},
      {"v = {}", {"missing field `name`", "{}"}},
      {"v = []", {"invalid length 0, expected struct Sample with 3 elements", "[]"}},
      {"v = [\"a\"]", {"invalid length 1, expected struct Sample with 3 elements", "[\"a\"]"}},
      {"v = [1]", {"invalid type: integer `1`, expected a string", "1"}},
      {"v = \"x\"", {"invalid type: string \"x\", expected struct Sample", "\"x\""}},
      {"v = 2.5", {"invalid type: floating point `2.5`, expected struct Sample", "2.5"}},
      {"v = false", {"invalid type: boolean `false`, expected struct Sample", "false"}},
      {"v = 1979-05-27",
       {"unknown field `$__toml_private_datetime`, expected one of `name`, `flag`, `count`",
        "1979-05-27"}},
      {"v = { name = \"a\", flag = 1979-05-27 }",
       {"invalid type: map, expected a boolean", "1979-05-27"}},
      {"v = { name = \"a\", flag = [] }", {"invalid type: sequence, expected a boolean", "[]"}},
      {"v = { name = { a = 1 } }", {"invalid type: map, expected a string", "{ a = 1 }"}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(failure_of(c.text, read_sample), c.expected) << c.text;
  }
}

// Also shows that keys may be written in another order than they are declared.
TEST(RecordReader, ReadsTablesAndThePositionalForm) {
  const Sample table = value_of("v = { count = 3, name = \"n\" }", read_sample);
  EXPECT_EQ(table.name.value, "n");
  EXPECT_EQ(table.count.value, 3u);
  EXPECT_FALSE(table.flag);

  // With only the required key present, count keeps both its value and its empty span, which marks
  // it as not written in the text.
  const Sample defaults = value_of("v = { name = \"n\" }", read_sample);
  EXPECT_EQ(defaults.count.value, 7u);
  EXPECT_EQ(defaults.count.span, toml::Span{});

  // A short array keeps the default of a trailing defaulted key; elements
  // past the last key are ignored unread.
  const Sample positional = value_of("v = [\"n\", true]", read_sample);
  // Two elements fill name and flag, and count may be left out because it has a default; an
  // optional key in that last place would make the array too short.
  EXPECT_EQ(positional.flag->value, true);
  EXPECT_EQ(positional.count.value, 7u);
  // With a third element the default is replaced; the string and the table after it have no key,
  // so their types do not matter.
  const Sample longer = value_of("v = [\"n\", false, 9, \"ignored\", {}]", read_sample);
  EXPECT_EQ(longer.count.value, 9u);
}

TEST(Found, DescribesValuesAsMessagesShowThem) {
  // Integers print plainly from -2^63 to 2^64 - 1. One step past either end adds "as i128", and
  // 2^127, one more than the largest signed 128-bit number, adds "as u128". Floats never use an
  // exponent: `1e-7` becomes `0.0000001`, and whole values keep a `.0`. 1e23 has no exact double,
  // yet prints as 1 followed by 23 zeros, so the digits are the shortest that identify the number
  // and not its exact binary value. Strings show control characters as escapes but leave é as it
  // is.
  const std::pair<std::string, std::string> cases[] = {
      {"v = \"a\\\"b\\\\c\\td\\u0001\\u007f\"", "string \"a\\\"b\\\\c\\td\\u{1}\\u{7f}\""},
      {"v = \"\\r\\n\\u0000é\"", "string \"\\r\\n\\0é\""},
      {"v = 5", "integer `5`"},
      {"v = -9223372036854775808", "integer `-9223372036854775808`"},
      {"v = 18446744073709551615", "integer `18446744073709551615`"},
      {"v = -9223372036854775809", "integer `-9223372036854775809` as i128"},
      {"v = 18446744073709551616", "integer `18446744073709551616` as i128"},
      {"v = 170141183460469231731687303715884105728",
       "integer `170141183460469231731687303715884105728` as u128"},
      {"v = 2.0", "floating point `2.0`"},
      {"v = 2.5e2", "floating point `250.0`"},
      {"v = 1e-7", "floating point `0.0000001`"},
      {"v = -0.0", "floating point `-0.0`"},
      {"v = 0.1", "floating point `0.1`"},
      {"v = 1e22", "floating point `10000000000000000000000.0`"},
      {"v = 1e23", "floating point `100000000000000000000000.0`"},
      {"v = 1e300", "floating point `1" + std::string(300, '0') + ".0`"},
      {"v = -1.5e-7", "floating point `-0.00000015`"},
      {"v = nan", "floating point `NaN`"},
      {"v = -inf", "floating point `-inf`"},
      {"v = true", "boolean `true`"},
      {"v = [1]", "sequence"},
      {"v = {}", "map"},
      {"v = 07:32:00", "map"},
  };
  for (const auto &[text, expected] : cases) {
    auto document = toml::parse(text);
    // The value is looked up in the document on the next line, so a text that does not parse ends
    // the test here.
    ASSERT_TRUE(document) << text;
    EXPECT_EQ(describe_found(*document->root().get("v")), expected) << text;
  }
}

// The three lengths give the three wordings: a lone name, two joined by "or", and a list opened by
// "one of" from three on.
TEST(Found, ListsExpectedNames) {
  const std::string_view names[] = {"a", "b", "c"};
  // The braces make a view of the first element only, so one array serves all three lengths.
  EXPECT_EQ(expected_names({names, 1}), "`a`");
  EXPECT_EQ(expected_names({names, 2}), "`a` or `b`");
  EXPECT_EQ(expected_names(names), "one of `a`, `b`, `c`");
}

// The accepted ends are 0 and 2^64 - 1, the same range that the u64 form is given in the locale
// tests.
TEST(ValueReaders, ReadUnsignedIntegersInTheirWholeRange) {
  auto read_usize = [](const toml::Value &v) { return read_unsigned(v, UnsignedWord::usize); };
  EXPECT_EQ(value_of("v = 0", read_usize).value, 0u);
  EXPECT_EQ(value_of("v = 18446744073709551615", read_usize).value, 18446744073709551615u);
  // The first three are integers outside the range and give "invalid value"; the rest are not
  // integers and give "invalid type". A date-time is described as a map here, because this reader
  // has no fields to name.
  const Case cases[] = {
      {"v = -1", {"invalid value: integer `-1`, expected usize", "-1"}},
      {"v = 18446744073709551616",
       {"invalid value: integer `18446744073709551616` as i128, expected usize",
        "18446744073709551616"}},
      {"v = -9223372036854775809",
       {"invalid value: integer `-9223372036854775809` as i128, expected usize",
        "-9223372036854775809"}},
      {"v = \"10\"", {"invalid type: string \"10\", expected usize", "\"10\""}},
      {"v = 2.5", {"invalid type: floating point `2.5`, expected usize", "2.5"}},
      {"v = 2024-01-01", {"invalid type: map, expected usize", "2024-01-01"}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(failure_of(c.text, read_usize), c.expected) << c.text;
  }
}

// Each enumerator is reached once, through a different spelling: a string, a key holding an empty
// table and a key holding an empty array.
TEST(ValueReaders, ReadEnumeratedNamesAsStringsOrOneKeyTables) {
  auto read_colour = [](const toml::Value &v) { return read_enum<Colour>(v, colour_names); };
  EXPECT_EQ(value_of("v = \"green\"", read_colour).value, Colour::green);
  EXPECT_EQ(value_of("v = { blue = {} }", read_colour).value, Colour::blue);
  EXPECT_EQ(value_of("v = { red = [] }", read_colour).value, Colour::red);
  const std::string unknown = ", expected one of `red`, `green`, `blue`";
  // In the one-key form the span is the whole outer table, even when the fault lies in the name or
  // the value inside, as with `{ teal = {} }`. The number of keys, the name and the content are
  // separate refusals. A TOML type is named in its own words here, "float" and "datetime", not in
  // those of the "invalid type" messages.
  const Case cases[] = {
      {"v = \"Green\"", {"unknown variant `Green`" + unknown, "\"Green\""}},
      {"v = { teal = {} }", {"unknown variant `teal`" + unknown, "{ teal = {} }"}},
      {"v = {}", {"wanted exactly 1 element, found 0 elements", "{}"}},
      {"v = { red = {}, blue = {} }",
       {"wanted exactly 1 element, more than 1 element", "{ red = {}, blue = {} }"}},
      {"v = { red = { a = 1 } }", {"expected empty table", "{ red = { a = 1 } }"}},
      {"v = { red = [1] }", {"expected empty array", "{ red = [1] }"}},
      {"v = { red = 1 }", {"expected table, found integer", "{ red = 1 }"}},
      {"v = { red = \"x\" }", {"expected table, found string", "{ red = \"x\" }"}},
      {"v = { red = 1.5 }", {"expected table, found float", "{ red = 1.5 }"}},
      {"v = { red = true }", {"expected table, found boolean", "{ red = true }"}},
      {"v = { red = 1979-05-27 }", {"expected table, found datetime", "{ red = 1979-05-27 }"}},
      {"v = 1", {"wanted string or table", "1"}},
      {"v = [\"red\"]", {"wanted string or table", "[\"red\"]"}},
      {"v = 1979-05-27", {"wanted string or table", "1979-05-27"}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(failure_of(c.text, read_colour), c.expected) << c.text;
  }
}

TEST(ValueReaders, ReadListsAndMapsWithTheSpansOfTheirParts) {
  // Lambdas bind the reader for the elements, because failure_of and value_of call theirs with the
  // value alone.
  auto texts = [](const toml::Value &v) { return read_list(v, read_text); };
  const auto list = value_of("v = [\"a\", \"b\"]", texts);
  ASSERT_EQ(list.value.size(), 2u);
  EXPECT_EQ(list.value[1].value, "b");
  // `["a", "b"]` is 10 bytes long: two brackets, two quoted letters of 3 bytes each, a comma and a
  // space. The list's span therefore includes its brackets.
  EXPECT_EQ(list.span.end - list.span.start, 10u);

  auto map = [](const toml::Value &v) { return read_named_map(v, read_text); };
  const auto entries = value_of("v = { z = \"1\", a = \"2\" }", map);
  ASSERT_EQ(entries.size(), 2u);
  // `z` is written first but `a` sorts first, so entry 0 is `a` and entry 1 is `z` with the text
  // "1".
  EXPECT_EQ(entries[0].name.value, "a");
  EXPECT_EQ(entries[1].value.value, "1");

  // Elements are read from first to last, and a faulty one is reported at its own span, so `["a",
  // 3]` points at the 3 and not at the list.
  const Case cases[] = {
      {"v = [\"a\", 3]", {"invalid type: integer `3`, expected a string", "3"}},
      {"v = \"a\"", {"invalid type: string \"a\", expected a sequence", "\"a\""}},
      {"v = {}", {"invalid type: map, expected a sequence", "{}"}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(failure_of(c.text, texts), c.expected) << c.text;
  }
  // In `{ b = 1, a = 2 }` both values have the wrong type, and the 2 is reported because `a` is
  // read first.
  const Case map_cases[] = {
      {"v = { b = 1, a = 2 }", {"invalid type: integer `2`, expected a string", "2"}},
      {"v = 5", {"invalid type: integer `5`, expected a map", "5"}},
      {"v = [1]", {"invalid type: sequence, expected a map", "[1]"}},
      {"v = 1979-05-27",
       {"invalid type: string \"$__toml_private_datetime\", expected a spanned value",
        "1979-05-27"}},
  };
  for (const Case &c : map_cases) {
    EXPECT_EQ(failure_of(c.text, map), c.expected) << c.text;
  }
}

TEST(ValueReaders, AnyValueRefusesIntegersBeyondSigned64Bits) {
  // -9223372036854775808 is the lowest signed 64-bit integer and must still pass, as must a
  // date-time and a nan nested inside an array and a table.
  auto document = toml::parse("v = [1, { a = 1979-05-27, b = nan, c = -9223372036854775808 }]");
  ASSERT_TRUE(document);
  EXPECT_TRUE(read_any_checked(*document->root().get("v")));
  // 9223372036854775808 is 2^63, one more than the largest signed 64-bit integer. The check goes
  // down through the table and the array, and the span points at the integer itself, not at the
  // value of `v`.
  const Case cases[] = {
      {"v = { a = [9223372036854775808] }",
       {"integer `9223372036854775808` does not fit in a signed 64-bit integer",
        "9223372036854775808"}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(failure_of(c.text, read_any_checked), c.expected) << c.text;
  }
}

} // namespace
} // namespace zarvo::config
