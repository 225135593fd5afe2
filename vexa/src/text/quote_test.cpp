#include "vexa/src/text/quote.h"

#include <gtest/gtest.h>

namespace vexa::text {
namespace {

std::string quoted(std::string_view text) {
  std::string out;
  append_quoted(out, text);
  return out;
}

TEST(Quote, EscapesTheFixedSet) {
  struct Case {
    std::string_view input;
    std::string_view expected;
  };
  const Case cases[] = {
      {"a\"b", R"("a\"b")"},
      {"back\\slash", R"("back\\slash")"},
      {"it's", R"("it's")"},
      {"\n\r\t", R"("\n\r\t")"},
      {std::string_view("\0", 1), R"("\0")"},
      {"\x01\x7F", R"("\u{1}\u{7f}")"},
      // Combining acute accent (grapheme extend), soft hyphen (format),
      // no-break space (a separator other than space), private use.
      {"e\xCC\x81", R"("e\u{301}")"},
      {"\xC2\xAD", R"("\u{ad}")"},
      {"\xC2\xA0", R"("\u{a0}")"},
      {"\xEE\x80\x80", R"("\u{e000}")"},
      {"caf\xC3\xA9 \xF0\x9F\x98\x80", "\"caf\xC3\xA9 \xF0\x9F\x98\x80\""},
  };
  for (const Case &c : cases)
    EXPECT_EQ(quoted(c.input), c.expected) << c.input;
}

} // namespace
} // namespace vexa::text
