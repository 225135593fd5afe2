#include "lib/quoted_form/quoted_form.h"

#include <gtest/gtest.h>

namespace quoted_form {
namespace {

TEST(QuotedForm, EscapesTheFixedSet) {
  struct Case {
    std::string_view input;
    std::string_view expected;
  };
  const Case cases[] = {
      {"", R"("")"},
      {"a\"b", R"("a\"b")"},
      {"back\\slash", R"("back\\slash")"},
      {"it's", R"("it's")"},
      {"\n\r\t", R"("\n\r\t")"},
      {std::string_view("\0", 1), R"("\0")"},
      {"\x01\x7F", R"("\u{1}\u{7f}")"},
      // C1 control, combining acute accent (grapheme extend), soft hyphen
      // (format), no-break space (a separator other than space), line
      // separator, private use, unassigned.
      {"\xC2\x85", R"("\u{85}")"},
      {"e\xCC\x81", R"("e\u{301}")"},
      {"\xC2\xAD", R"("\u{ad}")"},
      {"\xC2\xA0", R"("\u{a0}")"},
      {"\xE2\x80\xA8", R"("\u{2028}")"},
      {"\xEE\x80\x80", R"("\u{e000}")"},
      {"\xF3\xB0\x80\x80", R"("\u{f0000}")"},
      {"caf\xC3\xA9 \xF0\x9F\x98\x80", "\"caf\xC3\xA9 \xF0\x9F\x98\x80\""},
      // Each maximal ill-formed subpart is one replacement character.
      {"a\xFF\xE1\x80z", R"("a\u{fffd}\u{fffd}z")"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(of(c.input), c.expected) << ::testing::PrintToString(c.input);
}

TEST(QuotedForm, TextsAndPathsShowIllFormedBytes) {
  EXPECT_EQ(text("docs"), R"("docs")");
  EXPECT_EQ(text(std::string_view("a\"b\\c\r\n\0d'", 10)), R"("a\"b\\c\r\n\0d'")");
  EXPECT_EQ(text("it's\xFF"), R"("it's\xFF")");
  EXPECT_EQ(text("e\xCC\x81\x01"), R"("e\u{301}\u{1}")");
  EXPECT_EQ(path("it's\xFF"), R"("it\'s\xFF")");
  EXPECT_EQ(path("\xE1\x80z\xC0\xAF"), R"("\xE1\x80z\xC0\xAF")");
  std::string out = "x=";
  append(out, "\xC3\xA9\t'");
  EXPECT_EQ(out, "x=\"\xC3\xA9\\t'\"");
}

// Only control characters escaped: the rest of the set above stands as it is.
TEST(QuotedForm, ControlsOnlyLeavesTheUnprintableAlone) {
  EXPECT_EQ(controls_only(std::string_view("a\"\\\t\0\x01\x7F\xC2\x85", 9)),
            R"("a\"\\\t\0\u{1}\u{7f}\u{85}")");
  EXPECT_EQ(controls_only("e\xCC\x81\xC2\xAD\xC2\xA0\xE2\x80\xA8\xEE\x80\x80'"),
            "\"e\xCC\x81\xC2\xAD\xC2\xA0\xE2\x80\xA8\xEE\x80\x80'\"");
}

} // namespace
} // namespace quoted_form
