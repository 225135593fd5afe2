/*
 * Checks the ASCII character classes, case changes and case-blind comparison against tables of
 * expected results. Each test walks its table and names the current row in a trace, so a failure
 * points to its input. The rows centre on the edges of the letter and digit ranges and on bytes
 * from 0x80 up, where a wrong bound or a signed `char` would show.
 */
#include "lib/ascii/ascii.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

// There is no column for alphanumeric, since the test derives it from `letter` and `digit`.
struct ClassCase {
  char c;
  bool letter;
  bool digit;
  bool hex_digit;
  bool white_space;
};

// The edges of each range, their neighbours, and bytes from 0x80 up, which
// are in no class whether `char` is signed or not.
constexpr ClassCase kClassCases[] = {
    {'a', true, false, true, false},      {'z', true, false, false, false},
    {'A', true, false, true, false},      {'Z', true, false, false, false},
    {'f', true, false, true, false},      {'F', true, false, true, false},
    {'g', true, false, false, false},     {'G', true, false, false, false},
    {'0', false, true, true, false},      {'9', false, true, true, false},
    {'@', false, false, false, false},    {'[', false, false, false, false},
    {'`', false, false, false, false},    {'{', false, false, false, false},
    {'/', false, false, false, false},    {':', false, false, false, false},
    {'_', false, false, false, false},    {' ', false, false, false, true},
    {'\t', false, false, false, true},    {'\n', false, false, false, true},
    {'\f', false, false, false, true},    {'\r', false, false, false, true},
    {'\v', false, false, false, true},    {'\0', false, false, false, false},
    {'\x80', false, false, false, false}, {'\xC1', false, false, false, false},
    {'\xE1', false, false, false, false}, {'\xFF', false, false, false, false},
};

TEST(AsciiTest, ClassesEveryCharacterTypeAlike) {
  for (const ClassCase &test : kClassCases) {
    // The same byte as a non-negative number: where `char` is signed, '\xE1' is -31 but this is
    // 225, and both must be in no class.
    const auto byte = static_cast<unsigned char>(test.c);
    // Traced as a number because many of the bytes, such as 0xFF or NUL, do not print.
    SCOPED_TRACE(static_cast<int>(byte));
    EXPECT_EQ(ascii::is_letter(test.c), test.letter);
    EXPECT_EQ(ascii::is_digit(test.c), test.digit);
    EXPECT_EQ(ascii::is_alphanumeric(test.c), test.letter || test.digit);
    EXPECT_EQ(ascii::is_hex_digit(test.c), test.hex_digit);
    EXPECT_EQ(ascii::is_white_space(test.c), test.white_space);
    EXPECT_EQ(ascii::is_letter(byte), test.letter);
    EXPECT_EQ(ascii::is_digit(static_cast<int>(byte)), test.digit);
    EXPECT_EQ(ascii::is_hex_digit(static_cast<char32_t>(byte)), test.hex_digit);
  }
}

// Guards against narrowing and Unicode case rules. U+0131 cut to its low byte would be 0x31, the
// digit '1', and Unicode lowers U+212A, the Kelvin sign, to a plain 'k'; here both stay as they
// are.
TEST(AsciiTest, CodePointsBeyondAsciiAreInNoClass) {
  for (const char32_t c : {U'\u00C0', U'\u0131', U'\u212A', U'\uFF21', U'\U0001D400'}) {
    EXPECT_FALSE(ascii::is_alphanumeric(c));
    EXPECT_EQ(ascii::to_lower(c), c);
    EXPECT_EQ(ascii::to_upper(c), c);
  }
}

struct CaseCase {
  std::string_view text;
  std::string_view lower;
  std::string_view upper;
};

// The row with a NUL gives its length, 3, because a string_view made from the bare literal would
// end at the NUL. In the UTF-8 row only the 't' between the two accented letters may change.
constexpr CaseCase kCaseCases[] = {
    {"", "", ""},
    {"Text/HTML", "text/html", "TEXT/HTML"},
    {"az AZ 09 @[`{", "az az 09 @[`{", "AZ AZ 09 @[`{"},
    {"\xC3\x89t\xC3\xA9", "\xC3\x89t\xC3\xA9", "\xC3\x89T\xC3\xA9"},
    {"\x80\xBF\xC0\xDA\xFF", "\x80\xBF\xC0\xDA\xFF", "\x80\xBF\xC0\xDA\xFF"},
    {std::string_view("A\0B", 3), std::string_view("a\0b", 3), std::string_view("A\0B", 3)},
};

TEST(AsciiTest, ChangesTheCaseOfAsciiLettersOnly) {
  for (const CaseCase &test : kCaseCases) {
    SCOPED_TRACE(test.text);
    EXPECT_EQ(ascii::to_lower(test.text), test.lower);
    EXPECT_EQ(ascii::to_upper(test.text), test.upper);
    std::string in_place(test.text);
    ascii::lower_in_place(in_place);
    EXPECT_EQ(in_place, test.lower);
    // Also run on the rows without letters, where both sides are identical.
    EXPECT_TRUE(ascii::equal_ignoring_case(test.text, test.lower));
    EXPECT_TRUE(ascii::equal_ignoring_case(test.upper, test.text));
  }
}

struct EqualCase {
  std::string_view a;
  std::string_view b;
  bool equal;
};

// The unequal pairs of single characters differ by 0x20, just as 'A' and 'a' do: '@' is 0x40 and
// '`' is 0x60. A comparison that merely ignored that bit would take them as equal.
constexpr EqualCase kEqualCases[] = {
    {"html", "HTML", true},
    {"Europe/Paris", "europe/PARIS", true},
    {"html", "htm", false},
    {"html", "html ", false},
    // Only ASCII letters fold: '@' is not '`', nor 0xC9 0xE9.
    {"@", "`", false},
    {"[", "{", false},
    {"\xC9", "\xE9", false},
    {"\xC3\x89", "\xC3\xA9", false},
};

TEST(AsciiTest, ComparesIgnoringAsciiCaseOnly) {
  for (const EqualCase &test : kEqualCases) {
    SCOPED_TRACE(std::string(test.a) + " | " + std::string(test.b));
    EXPECT_EQ(ascii::equal_ignoring_case(test.a, test.b), test.equal);
    // The swapped order must give the same answer, including for texts of different length.
    EXPECT_EQ(ascii::equal_ignoring_case(test.b, test.a), test.equal);
  }
  // Evaluated by the compiler, so these also prove that the functions work in constant
  // expressions.
  static_assert(ascii::equal_ignoring_case("Zone", "zONE"));
  static_assert(ascii::to_lower('Q') == 'q' && ascii::to_upper('q') == 'Q');
}

} // namespace
