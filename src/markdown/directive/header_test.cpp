/*
 * Tests where a header ends within its line, how options get their types and spans, and which
 * message and span a malformed header gives. It uses the public functions alone, so the reader's
 * inner steps show only through their results.
 */
#include "src/markdown/directive/header.h"

#include <gtest/gtest.h>

namespace zarvo::markdown {
namespace {

TEST(DirectiveHeader, EndsAtTheFirstBracketOutsideQuotes) {
  // The header starts at 10, after the ten bytes of ":::render[". The bracket in the single quotes
  // and the one after the escaped quote are both skipped, which leaves the line's last byte.
  const std::string_view line = ":::render[diagram alt='a ] b' t=\"x\\\"]\" width=640]";
  EXPECT_EQ(find_directive_header_end(line, 10), line.size() - 1);
  EXPECT_EQ(find_directive_header_end(":render[x 'open]", 8), std::nullopt);
}

TEST(DirectiveHeader, ReadsTheProfileAndTypedOptions) {
  const auto header = parse_directive_options("diagram alt='a ] b' width=640 w=640#px "
                                              "scale=1.5 on=true when=1979-05-27",
                                              100);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->profile, "diagram");
  std::vector<std::string> names;
  for (const auto &[name, option] : header->options) {
    names.push_back(name);
  }
  // The map sorts names by their bytes, not by their order in the header: "w" comes before the
  // longer "when", and "when" before "width".
  EXPECT_EQ(names, (std::vector<std::string>{"alt", "on", "scale", "w", "when", "width"}));
  EXPECT_EQ(std::get<std::string>(header->options.at("alt").value), "a ] b");
  // The value begins at offset 12 of the header and has seven bytes with its quotes; the base of
  // 100 makes that 112 to 119.
  EXPECT_EQ(header->options.at("alt").span, (SourceRange{112, 119}));
  EXPECT_EQ(std::get<std::int64_t>(header->options.at("width").value), 640);
  EXPECT_EQ(std::get<std::int64_t>(header->options.at("w").value), 640);
  EXPECT_EQ(std::get<double>(header->options.at("scale").value), 1.5);
  EXPECT_TRUE(std::get<bool>(header->options.at("on").value));
  EXPECT_TRUE(std::holds_alternative<toml::DateTime>(header->options.at("when").value));
  // Separators before the profile are allowed, and a profile without options is complete.
  EXPECT_TRUE(parse_directive_options("  diagram", 0)->options.empty());
}

TEST(DirectiveHeader, RefusesMalformedHeadersAtThePlaceOfTheFault) {
  // A value that was cut out but is no scalar is marked in full: "[1,2]" starts at 13 and gives 13
  // to 18. A value that is missing or unterminated is marked by one byte where it should begin, as
  // 12 to 13 for "alt='x".
  const struct {
    std::string_view header;
    std::string_view message;
    SourceRange span;
  } cases[] = {
      {"", "renderer request must name a profile", {0, 0}},
      {"9lives", "renderer request must name a profile", {0, 6}},
      {"diagram-x", "renderer request options must be separated by spaces", {7, 8}},
      {"diagram alt='x'width=3", "renderer request options must be separated by spaces", {15, 16}},
      {"diagram alt = 'x'", "renderer request option must use name = value", {8, 9}},
      {"diagram ", "renderer request option must use name = value", {8, 9}},
      {"diagram alt", "renderer request option must use name = value", {8, 9}},
      {"diagram size=[1,2]", "renderer request option must use a TOML scalar value", {13, 18}},
      {"diagram mode=fast", "renderer request option must use a TOML scalar value", {13, 17}},
      {"diagram alt=", "renderer request option must use a TOML scalar value", {12, 13}},
      {"diagram alt= x", "renderer request option must use a TOML scalar value", {12, 13}},
      {"diagram alt='x", "renderer request option must use a TOML scalar value", {12, 13}},
      {"diagram a=1 a=2", "renderer request must not repeat an option", {12, 13}},
  };
  for (const auto &c : cases) {
    const auto header = parse_directive_options(c.header, 0);
    // The assertion must stop the test here, since error() may be called only on a failed result.
    ASSERT_FALSE(header) << c.header;
    EXPECT_EQ(header.error(), (DirectiveError{std::string(c.message), c.span})) << c.header;
  }
}

} // namespace
} // namespace zarvo::markdown
