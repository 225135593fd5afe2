// The reader's corners: what it accepts, and the message and span of what it
// refuses.
#include <gtest/gtest.h>

#include "lib/toml/testing/dump.h"

namespace toml {
namespace {

using testing::parse_and_dump;

struct Case {
  const char *text;
  // Offsets count bytes from zero and the end is exclusive. In "a = 1\na = 2" the line break is
  // byte 5, so the repeated key is 6-7.
  const char *expected; // a dumped tree, or "error: <message> @<start>-<end>"
};

void expect_cases(const Case *begin, const Case *end) {
  for (const Case *c = begin; c != end; ++c)
    EXPECT_EQ(parse_and_dump(c->text), c->expected) << "input: " << c->text;
}

template <std::size_t N> void expect_cases(const Case (&cases)[N]) {
  expect_cases(cases, cases + N);
}

// In a dotted key the span lies on the part where the conflict arises. For "a.b = 1\na.b = 2" that
// is the second b at 10-11, but for "a = 1\na.b = 2" it is a at 6-7, since the integer there
// cannot hold b.
TEST(TomlTables, DuplicateDefinitionsAreRefusedAtTheRepeatedKey) {
  // Keys are compared after unquoting, so a and 'a' are one key, though the span still covers the
  // quotes (6-9). Tables closed by braces, made by dotted keys or made through a header each have
  // their own message. In the row with b.c.t the blame falls on b at 18-19, the first part that
  // came from a header, not on c below it.
  const Case cases[] = {
      {"a = 1\na = 2", "error: duplicate key `a` @6-7"},
      {"a = 1\n'a' = 2", "error: duplicate key `a` @6-9"},
      {"a.b = 1\na.b = 2", "error: duplicate key `a.b` @10-11"},
      {"a.b = 1\na = 2", "error: duplicate key `a` @8-9"},
      {"a = 1\na.b = 2", "error: duplicate key `a` @6-7"},
      {"[a]\n[a]", "error: duplicate table `[a]` @5-6"},
      {"[a]\nb = 1\n[a.b]", "error: duplicate key `a.b` @13-14"},
      {"[a.b]\n[a.b]", "error: duplicate table `[a.b]` @9-10"},
      {"[a]\n[\"a\"]", "error: duplicate table `[a]` @5-8"},
      {"x = {a = 1, a = 2}", "error: duplicate key `a` @12-13"},
      {"x = {a.b = 1, a.b = 2}", "error: duplicate key `a.b` @16-17"},
      {"a = [1]\n[[a]]", "error: duplicate key `a` @10-11"},
      {"[a]\n[[a]]", "error: duplicate key `a` @6-7"},
      {"[[a]]\n[a]", "error: duplicate key `a` @7-8"},
      {"a = {}\n[a]", "error: inline table `a` cannot be extended @8-9"},
      {"a = {}\n[a.b]", "error: inline table `a` cannot be extended @8-9"},
      {"a = {b = {}}\n[a.b.c]", "error: inline table `a` cannot be extended @14-15"},
      {"a = {b.c = 1}\na.b.d = 2", "error: inline table `a` cannot be extended @14-15"},
      {"x = {a = {b = 1}, a.c = 2}", "error: inline table `a` cannot be extended @18-19"},
      {"a.b = 1\n[a]", "error: table `a` is already defined by dotted keys @9-10"},
      {"[a.b.c]\nz = 9\n[a]\nb.c.t = 1",
       "error: table `b` cannot be extended with dotted keys @18-19"},
      {"[a.b.c.d]\nz = 9\n[a]\nb.c.d.k.t = 1",
       "error: table `b` cannot be extended with dotted keys @20-21"},
      {"[a]\nb.c = 1\n[a.b]", "error: table `a.b` is already defined by dotted keys @15-16"},
  };
  expect_cases(cases);
}

// A table that exists only because a longer header passed through it may still be opened by its
// own header. So [a.b.c] followed by [a] is legal, and better lands beside b.
TEST(TomlTables, LegalWaysToBuildTables) {
  // After [[a]], a header such as [a.b] goes into the newest element, so it can be repeated for
  // the next one. Dotted keys leave their table open to new sub-tables ([a.b.e]), although [a.b]
  // itself is refused. The byte order mark is a literal of its own because a hex escape takes in
  // all hex digits that follow, including the a of the key.
  const Case cases[] = {
      {"[a.b.c]\nanswer = 42\n[a]\nbetter = 43", "{a={b={c={answer=42}},better=43}}"},
      {"[a]\nb.c = 1\nb.d = 2\n[a.b.e]\nf = 3", "{a={b={c=1,d=2,e={f=3}}}}"},
      {"[[a]]\nb.c = 1\n[[a]]\nb.c = 2", "{a=[{b={c=1}},{b={c=2}}]}"},
      {"[[a]]\n[a.b]\nc = 1\n[[a]]\n[a.b]\nc = 2", "{a=[{b={c=1}},{b={c=2}}]}"},
      {"[[a.b]]\nc = 1\n[a]\nd = 2", "{a={b=[{c=1}],d=2}}"},
      {"x = {a.b = 1, a.c = 2}", "{x={a={b=1,c=2}}}"},
      {"x = {\n  a = 1, # one\n  b = 2,\n}", "{x={a=1,b=2}}"},
      {"x = {}", "{x={}}"},
      {"x = [\n# only a comment\n]", "{x=[]}"},
      {"\xEF\xBB\xBF"
       "a = 1",
       "{a=1}"},
  };
  expect_cases(cases);
}

// A missing token is reported at the byte found in its place, or with an empty span where the text
// ends. In "a = [1,,2]" the second comma gives 7-8, whereas "a = " ends at byte 4 and gives 4-4.
TEST(TomlSyntax, MalformedLinesAreRefusedWhereTheyGoWrong) {
  // The UTF-8 rows cover an impossible byte (FF), an overlong form (C0 AF), a surrogate (ED A0
  // 80), a value above U+10FFFF (F4 90 80 80) and a cut-off sequence (E2 82), each reported at its
  // first byte. C3 A9 is valid UTF-8 and fails only because a bare key may not contain it.
  const Case cases[] = {
      {"a", "error: expected `=` after a key @1-1"},
      {"a = ", "error: expected a value @4-4"},
      {"a = 1 b = 2", "error: expected a line break after a value @6-7"},
      {"a. = 1", "error: expected a key @3-4"},
      {".a = 1", "error: expected a key @0-1"},
      {"a = 1\n= 2", "error: expected a key @6-7"},
      {"[a", "error: expected `]` at the end of a table header @2-2"},
      {"[]", "error: expected a key @1-2"},
      {"[a] b = 1", "error: expected a line break after a table header @4-5"},
      {"[[a]", "error: expected `]]` at the end of an array-of-tables header @3-4"},
      {"[[a] ]", "error: expected `]]` at the end of an array-of-tables header @3-4"},
      {"a = [1 2]", "error: expected `,` or `]` in an array @7-8"},
      {"a = [1,,2]", "error: expected a value @7-8"},
      {"a = [,]", "error: expected a value @5-6"},
      {"a = {b = 1 c = 2}", "error: expected `,` or `}` in an inline table @11-12"},
      {"a = {,}", "error: expected a key @5-6"},
      {"a = {b = 1,,}", "error: expected a key @11-12"},
      {"a = tru", "error: expected a value @4-5"},
      {"a = True", "error: expected a value @4-5"},
      {"a = 1\r", "error: a carriage return must be followed by a line feed @5-6"},
      {"a = 1\rb = 2", "error: a carriage return must be followed by a line feed @5-6"},
      {"# a comment \r", "error: control characters are not allowed in comments @12-13"},
      {"# bell \x07", "error: control characters are not allowed in comments @7-8"},
      {"a = 1 # \x7F", "error: control characters are not allowed in comments @8-9"},
      {"# \xFF", "error: invalid UTF-8 @2-3"},
      {"# \xC0\xAF", "error: invalid UTF-8 @2-3"},
      {"a = \"\xED\xA0\x80\"", "error: invalid UTF-8 @5-6"},
      {"a = '\xF4\x90\x80\x80'", "error: invalid UTF-8 @5-6"},
      {"a = \"\xE2\x82\"", "error: invalid UTF-8 @5-6"},
      {"\xC3\xA9 = 1", "error: expected a key @0-1"},
  };
  expect_cases(cases);
}

TEST(TomlSyntax, LineBreaksAndCommentsThatAreAllowed) {
  const Case cases[] = {
      {"a = 1\r\nb = 2\r\n", "{a=1,b=2}"},
      {"# tab\tin a comment\na = 1 #\t\n", "{a=1}"},
      {"# caf\xC3\xA9 \xF0\x9F\x98\x80\n", "{}"},
      {"", "{}"},
      {"\n\n  \t\n", "{}"},
      {"a = \"\"\"\r\nx\r\ny\"\"\"", "{a=\"x\\u{d}\\u{a}y\"}"},
      {"a=1#c", "{a=1}"},
  };
  expect_cases(cases);
}

// A faulty escape is spanned from its backslash to where it went wrong: "\x4" stops at the closing
// quote, giving 5-8. An unterminated one-line string is spanned from its opening quote up to the
// line break.
TEST(TomlStrings, EscapesAndTheirFaults) {
  // Raw literals pass their backslashes on to the reader; in ordinary ones they must be doubled.
  // Up to two quotes may stand directly before the closing three: after x six quotes fill bytes 8
  // to 13, two become content, three close, and the sixth is left over at 13-14. Keys have no
  // multi-line form, so in """a""" the first two quotes are an empty key and the third stands
  // where = was expected.
  const Case cases[] = {
      {R"(a = "\b\t\n\f\r\"\\\e")", R"({a="\u{8}\u{9}\u{a}\u{c}\u{d}\"\\\u{1b}"})"},
      {R"(a = "\u00e9\U0001F600\x7f")", "{a=\"é😀\\u{7f}\"}"},
      {R"(a = "\x00")", R"({a="\u{0}"})"},
      {R"(a = "\q")", "error: invalid escape sequence @5-7"},
      {R"(a = "\ ")", "error: invalid escape sequence @5-7"},
      {R"(a = "\x4")", "error: invalid escape sequence @5-8"},
      {R"(a = "\uD800")", "error: escape is not a Unicode scalar value @5-11"},
      {R"(a = "\U00110000")", "error: escape is not a Unicode scalar value @5-15"},
      {"a = \"unterminated", "error: unterminated string @4-17"},
      {"a = \"line\nbreak\"", "error: unterminated string @4-9"},
      {"a = 'line\nbreak'", "error: unterminated string @4-9"},
      {"a = \"\"\"never closed", "error: unterminated multi-line string @4-19"},
      {"a = '''never closed", "error: unterminated multi-line string @4-19"},
      {"a = \"nul\x01\"", "error: control characters are not allowed in strings @8-9"},
      {"a = 'del\x7F'", "error: control characters are not allowed in strings @8-9"},
      {"a = \"\"\"bare\rcr\"\"\"", "error: control characters are not allowed in strings @11-12"},
      {"a = '''bare\rcr'''", "error: control characters are not allowed in strings @11-12"},
      {"a = \"tab\tok\"", "{a=\"tab\\u{9}ok\"}"},
      {"a = \"\"\"\\\n  \"\"\"", "{a=\"\"}"},
      {"a = \"\"\"x\\   \n   y\"\"\"", "{a=\"xy\"}"},
      {"a = \"\"\"x\\   y\"\"\"", "error: invalid escape sequence @8-10"},
      {"a = \"\"\"\"\"\"\"", "{a=\"\\\"\"}"},
      {"a = \"\"\"\"\"\"\"\"", "{a=\"\\\"\\\"\"}"},
      {"a = \"\"\"x\"\"\"\"\"\"", "error: expected a line break after a value @13-14"},
      {"\"\"\"a\"\"\" = 1", "error: expected `=` after a key @2-3"},
      {"\"a\\tb\" = 1", "{\"a\\u{9}b\"=1}"},
  };
  expect_cases(cases);
}

// Integers reach from -2^127 to 2^128-1, well past 64 bits, and rows stand on both sides of each
// end. In hexadecimal, 1 followed by 32 zeros is 2^128, one too many.
TEST(TomlNumbers, IntegersAndTheirFaults) {
  // A fault covers the whole token, not the bad digit, so 0b102 is reported as 4-9. The ban on
  // leading zeros holds for decimal numbers: 0o0_7 and 0b0001 are read as 7 and 1.
  const Case cases[] = {
      {"a = -0\nb = +0\nc = 0", "{a=0,b=0,c=0}"},
      {"a = 9223372036854775807", "{a=9223372036854775807}"},
      {"a = -9223372036854775808", "{a=-9223372036854775808}"},
      {"a = 18446744073709551615", "{a=18446744073709551615}"},
      {"a = 0xFFFFFFFFFFFFFFFF", "{a=18446744073709551615}"},
      {"a = 340282366920938463463374607431768211455",
       "{a=340282366920938463463374607431768211455}"},
      {"a = -170141183460469231731687303715884105728",
       "{a=-170141183460469231731687303715884105728}"},
      {"a = 340282366920938463463374607431768211456", "error: integer number overflowed @4-43"},
      {"a = -170141183460469231731687303715884105729", "error: integer number overflowed @4-44"},
      {"a = 0x1_0000_0000_0000_0000_0000_0000_0000_0000", "error: integer number overflowed @4-47"},
      {"a = 01", "error: leading zeros are not allowed @4-6"},
      {"a = -01", "error: leading zeros are not allowed @4-7"},
      {"a = 0_0", "error: leading zeros are not allowed @4-7"},
      {"a = 00.5", "error: leading zeros are not allowed @4-8"},
      {"a = 1__0", "error: invalid number @4-8"},
      {"a = 1_", "error: invalid number @4-6"},
      {"a = 0x_1", "error: invalid number @4-8"},
      {"a = 0x", "error: invalid number @4-6"},
      {"a = 0X1", "error: invalid number @4-7"},
      {"a = 0b102", "error: invalid number @4-9"},
      {"a = 0o8", "error: invalid number @4-7"},
      {"a = +0x1",
       "error: a sign is not allowed before a hexadecimal, octal or binary integer @4-8"},
      {"a = 1x", "error: invalid number @4-6"},
      {"a = 0o0_7", "{a=7}"},
      {"a = 0b0001", "{a=1}"},
  };
  expect_cases(cases);
}

TEST(TomlNumbers, FloatsAndTheirFaults) {
  // Too large a magnitude is an error, but one too small to represent becomes zero and keeps its
  // sign, so 1e400 is refused and -1e-400 reads as -0. Underscores do not change the value:
  // 1_0.0_1e1_0 is 10.01 times 10^10, or 1.001e+11.
  const Case cases[] = {
      {"a = -0.0\nb = +0.0\nc = -0e0", "{a=f:-0,b=f:0,c=f:-0}"},
      {"a = 1e400", "error: floating-point number overflowed @4-9"},
      {"a = -1.5e309", "error: floating-point number overflowed @4-12"},
      {"a = 1e-400", "{a=f:0}"},
      {"a = -1e-400", "{a=f:-0}"},
      {"a = 1.7976931348623157e308", "{a=f:1.7976931348623157e+308}"},
      {"a = 1_0.0_1e1_0", "{a=f:1.001e+11}"},
      {"a = 1.5_", "error: invalid number @4-8"},
      {"a = 1_.5", "error: invalid number @4-8"},
      {"a = 1e", "error: invalid number @4-6"},
      {"a = 1e_2", "error: invalid number @4-8"},
      {"a = 1.2.3", "error: invalid number @4-9"},
      {"a = infinity", "error: invalid number @4-12"},
      {"a = NaN", "error: expected a value @4-5"},
      {"a = +-1", "error: invalid number @4-7"},
      {"a = [inf,-nan]", "{a=[f:inf,f:-nan]}"},
      // A "-" in the fifth place does not make a date: only four digits before it do.
      {"a = 123e-5", "{a=f:0.00123}"},
      {"a = 1.5e-7\nb = 1.5E-7\nc = 1.0e-7", "{a=f:1.5e-07,b=f:1.5e-07,c=f:1e-07}"},
      {"a = 1e-7\nb = 3.14e-10\nc = -1.5e-7\nd = 1.5e+7",
       "{a=f:1e-07,b=f:3.14e-10,c=f:-1.5e-07,d=f:1.5e+07}"},
      {"a = 1_2e-5", "{a=f:0.00012}"},
      {"a = 123e-", "error: invalid number @4-9"},
  };
  expect_cases(cases);
}

TEST(TomlDateTimes, ReadStrictly) {
  // Trees show a normal form: t and z become capitals, a space separator becomes T, -00:00 becomes
  // Z and twelve fraction digits come out as nine. A space joins date and time only if a usable
  // time follows, so "1979-05-27 07" is a date and the leftover 0 is refused at 15-16.
  const Case cases[] = {
      {"a = 2024-02-29", "{a=2024-02-29}"},
      {"a = 2023-02-29", "error: invalid date: no such day @4-14"},
      {"a = 1900-02-29", "error: invalid date: no such day @4-14"},
      {"a = 2000-02-29", "{a=2000-02-29}"},
      {"a = 2024-13-01", "error: invalid date: no such day @4-14"},
      {"a = 2024-04-31", "error: invalid date: no such day @4-14"},
      {"a = 2024-00-10", "error: invalid date: no such day @4-14"},
      {"a = 24:00:00", "error: invalid time: hour, minute or second out of range @4-12"},
      {"a = 12:60", "error: invalid time: hour, minute or second out of range @4-9"},
      {"a = 23:59:60", "{a=23:59:60}"},
      {"a = 1979-05-27T07:32:00+24:00", "error: invalid time offset @4-29"},
      {"a = 1979-05-27T07:32:00+05:30", "{a=1979-05-27T07:32:00+05:30}"},
      {"a = 1979-05-27t07:32:00z", "{a=1979-05-27T07:32:00Z}"},
      {"a = 1979-05-27T07:32:00-00:00", "{a=1979-05-27T07:32:00Z}"},
      {"a = 1979-05-27T07:32:00.123456789123", "{a=1979-05-27T07:32:00.123456789}"},
      {"a = 1979-05-27T", "error: invalid date-time @4-15"},
      {"a = 1979-05-27Z", "error: invalid date-time @4-15"},
      {"a = 07:32:00Z", "error: invalid date-time @4-13"},
      {"a = 07:32.5", "error: invalid date-time @4-11"},
      {"a = 07:32:00.", "error: invalid date-time @4-13"},
      {"a = 1979-5-27", "error: invalid date-time @4-13"},
      {"a = 979-05-27", "error: invalid number @4-13"},
      {"a = 1979-05-27 07", "error: expected a line break after a value @15-16"},
      {"a = 1979-05-27 # date only", "{a=1979-05-27}"},
      {"a = [1979-05-27 07:32:00, 07:32]", "{a=[1979-05-27T07:32:00,07:32]}"},
  };
  expect_cases(cases);
}

TEST(TomlNesting, DeepNestingIsRefusedNotOverflowed) {
  std::string ok = "a = " + std::string(128, '[') + std::string(128, ']');
  EXPECT_TRUE(parse(ok).has_value());
  std::string deep = "a = " + std::string(129, '[') + std::string(129, ']');
  // Four bytes come before the brackets, so the 129th, the first one too many, stands at 4 + 128 =
  // 132.
  EXPECT_EQ(parse_and_dump(deep),
            "error: tables and arrays nest more than 128 levels deep @132-133");
  std::string hostile = "a = " + std::string(100000, '{');
  EXPECT_FALSE(parse(hostile).has_value());
}

TEST(TomlNesting, DottedKeysAndHeadersCountTowardsTheSameLimit) {
  // Builds a key of one-letter parts, k.k.k for 3. Part n, counted from zero, starts at byte 2n,
  // so the 129th part starts at 256.
  auto dotted = [](int parts) {
    std::string key = "k";
    for (int i = 1; i < parts; ++i)
      key += ".k";
    return key;
  };
  EXPECT_TRUE(parse(dotted(128) + " = 1").has_value());
  EXPECT_FALSE(parse(dotted(130) + " = 1").has_value());
  // In a header the last part is a table too, so 128 parts use up the limit and 129 pass it.
  EXPECT_TRUE(parse("[" + dotted(128) + "]").has_value());
  EXPECT_FALSE(parse("[" + dotted(129) + "]").has_value());
  EXPECT_FALSE(parse("[[" + dotted(129) + "]]").has_value());
  // An inline value below a deep table may not add levels past the limit.
  EXPECT_FALSE(parse("[" + dotted(127) + "]\nv = [[1]]").has_value());
  // The header gives 100 levels, the inline table one more, and 29 of the 30 parts are tables
  // inside it, 130 in all.
  EXPECT_FALSE(parse("[" + dotted(100) + "]\nv = {" + dotted(30) + " = 1}").has_value());
  EXPECT_EQ(parse_and_dump(std::string(dotted(200)) + " = 1"),
            "error: tables and arrays nest more than 128 levels deep @256-257");
}

TEST(TomlErrors, DescribeErrorCountsLinesAndCharacters) {
  std::string text = "a = 1\n\xC3\xA9t\xC3\xA9 = 2\n";
  Error error{"expected a key", Span{6, 7}};
  EXPECT_EQ(describe_error(text, error), "TOML parse error at line 2, column 1: expected a key");
  error.span = Span{12, 13};
  EXPECT_EQ(describe_error(text, error), "TOML parse error at line 2, column 5: expected a key");
  error.span = Span{99, 99};
  EXPECT_EQ(describe_error(text, error), "TOML parse error at line 3, column 1: expected a key");
}

} // namespace
} // namespace toml
