/*
 * Checks parse_structured_text for both formats, and the choice of a format from a file name. Most
 * tests are tables of input and expected text: expect_cases passes each row through read, which
 * turns a value or an error into one string. Tests that need a number's class, or only part of an
 * error, call the parser directly.
 */
#include "src/structured/parse.h"

#include "src/structured/from_toml.h"

#include "lib/json/writer.h"

#include <gtest/gtest.h>

namespace zarvo::structured {
namespace {

using enum StructuredTextFormat;

// The value as compact JSON (a float keeps its ".0"), or the error as
// "error: <message> @<offset>+<length>".
std::string read(StructuredTextFormat format, std::string_view text) {
  // Both outcomes become text so that one table can mix values and refusals; a wrong message,
  // offset or length shows up as a plain string difference.
  auto value = parse_structured_text(format, text);
  if (!value) {
    const StructuredTextError &e = value.error();
    return "error: " + e.message + " @" + std::to_string(e.offset) + "+" + std::to_string(e.length);
  }
  return *json::to_string(*value);
}

// The input is a C string, so a row ends at its first NUL byte and cannot test text that holds
// one.
struct Case {
  StructuredTextFormat format;
  const char *text;
  const char *expected;
};

void expect_cases(std::initializer_list<Case> cases) {
  for (const Case &c : cases) {
    // EXPECT lets the remaining rows run after a mismatch. The input is printed because every row
    // fails at this same line.
    EXPECT_EQ(read(c.format, c.text), c.expected) << "input: " << c.text;
  }
}

// The tree holds finite numbers only, so nan and both infinities become null, while 5 and 5.0 stay
// apart as integer and float. The `big` row is 2^64 - 1, which needs the unsigned class.
TEST(StructuredText, TomlValuesMapToTheTree) {
  expect_cases({
      {Toml, "", "{}"},
      {Toml, "a = nan\nb = -inf\nc = -5\nd = 5\ne = 5.0\nf = +inf",
       R"({"a":null,"b":null,"c":-5,"d":5,"e":5.0,"f":null})"},
      {Toml, "z = 1\na = 2\n[m]\ny = true\nb = 'x'", R"({"a":2,"m":{"b":"x","y":true},"z":1})"},
      {Toml, "big = 18446744073709551615", R"({"big":18446744073709551615})"},
      {Toml, "low = -9223372036854775808", R"({"low":-9223372036854775808})"},
      {Toml, "[[t]]\nx = 1\n[[t]]\nx = [2, [3]]", R"({"t":[{"x":1},{"x":[2,[3]]}]})"},
      {Toml, "i = { b = 1, a = {} }", R"({"i":{"a":{},"b":1}})"},
  });
}

// A date-time becomes an object with one reserved key. The space between date and time comes out
// as "T", while seconds left out of the source stay left out.
TEST(StructuredText, TomlDateTimesBecomeMarkedObjects) {
  expect_cases({
      {Toml, "t = 07:32:00", R"({"t":{"$__toml_private_datetime":"07:32:00"}})"},
      {Toml, "d = 1979-05-27", R"({"d":{"$__toml_private_datetime":"1979-05-27"}})"},
      {Toml, "o = 1979-05-27 07:32:00Z",
       R"({"o":{"$__toml_private_datetime":"1979-05-27T07:32:00Z"}})"},
      {Toml, "o = 1979-05-27T00:32:00.5-07:00",
       R"({"o":{"$__toml_private_datetime":"1979-05-27T00:32:00.5-07:00"}})"},
      {Toml, "l = 2026-03-01T10:00", R"({"l":{"$__toml_private_datetime":"2026-03-01T10:00"}})"},
  });
}

TEST(StructuredText, TomlFailuresCarryTheReadersMessageAndRange) {
  const auto repeated = parse_structured_text(Toml, "a = 1\na = 2\n");
  ASSERT_FALSE(repeated);
  // "a = 1\n" fills bytes 0 to 5, so the repeated key starts at 6 and is one byte long.
  EXPECT_EQ(repeated.error().offset, 6u);
  EXPECT_EQ(repeated.error().length, 1u);
  // The position travels only in the range; the message must not name a line as the JSON ones do.
  EXPECT_EQ(repeated.error().message.find("line"), std::string::npos);

  // Integers beyond both 64-bit ranges are refused, not rounded.
  expect_cases({
      {Toml, "n = 18446744073709551616",
       "error: integer 18446744073709551616 does not fit in a 64-bit integer @4+20"},
      {Toml, "[x]\nn = [-9223372036854775809]",
       "error: integer -9223372036854775809 does not fit in a 64-bit integer @9+20"},
  });
}

// An integer above 2^64 - 1 turns into a float here, where TOML refuses it. "-0" is a float too,
// since an integer zero has no sign to keep.
TEST(StructuredText, JsonNumbersKeepTheirClass) {
  expect_cases({
      {Json, "42", "42"},
      {Json, "18446744073709551615", "18446744073709551615"},
      {Json, "18446744073709551616", "18446744073709551616.0"},
      {Json, "1e3", "1000.0"},
      {Json, "-0", "-0.0"},
      {Json, "-9223372036854775808", "-9223372036854775808"},
      {Json, "1 \r\n\t ", "1"},
      {Json, R"({"z": 1, "a": 2, "a": [true, null]})", R"({"a":[true,null],"z":1})"},
  });
  // The printed digits do not show which integer class holds them, so the class is checked on the
  // value itself.
  const auto big = parse_structured_text(Json, "18446744073709551615");
  EXPECT_EQ(big->number_class(), json::NumberClass::u64);
  const auto low = parse_structured_text(Json, "-9223372036854775808");
  EXPECT_EQ(low->number_class(), json::NumberClass::i64);
}

TEST(StructuredText, JsonFailuresPointAtLineAndColumn) {
  struct Failure {
    const char *text;
    std::size_t line, column, offset;
  };
  // Lines and columns count from 1, and column 0 means that nothing of the line has been read yet.
  // The offset counts bytes from 0.
  const Failure failures[] = {
      {"", 1, 0, 0},               // empty text
      {"1 2", 1, 3, 2},            // characters after the value
      {"{\n", 2, 0, 2},            // at the end, one past a final line feed
      {"[1,\r\n2,\r\n}", 3, 1, 9}, // both bytes of each CRLF count
  };
  for (const Failure &f : failures) {
    const auto parsed = parse_structured_text(Json, f.text);
    ASSERT_FALSE(parsed) << f.text;
    const StructuredTextError &e = parsed.error();
    const std::string place =
        " at line " + std::to_string(f.line) + " column " + std::to_string(f.column);
    EXPECT_TRUE(e.message.ends_with(place)) << e.message;
    EXPECT_EQ(e.offset, f.offset) << f.text;
    // The length is 1 even at the very end: for "{\n" the range is 2 to 3 in a text of two bytes.
    EXPECT_EQ(e.length, 1u);
  }
  // 128 nested arrays are one too many. Taking 254 of the 256 bytes from index 1 drops one bracket
  // at each end, which leaves the 127 levels that are still accepted.
  std::string deep(128, '[');
  deep += std::string(128, ']');
  EXPECT_FALSE(parse_structured_text(Json, deep));
  EXPECT_TRUE(parse_structured_text(Json, deep.substr(1, 254)));
}

// The last extension of the file name decides, in lower case only. A name that is nothing but an
// extension has no format, nor does a dot in a directory name count.
TEST(StructuredText, FormatByExtension) {
  EXPECT_EQ(structured_format_of("data/site.toml"), Toml);
  EXPECT_EQ(structured_format_of("a.b.json"), Json);
  EXPECT_EQ(structured_format_of("data.TOML"), std::nullopt);
  EXPECT_EQ(structured_format_of("notes.Json"), std::nullopt);
  EXPECT_EQ(structured_format_of(".toml"), std::nullopt);
  EXPECT_EQ(structured_format_of("dir.json/readme"), std::nullopt);
}

} // namespace
} // namespace zarvo::structured
