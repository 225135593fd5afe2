#include "lib/url/percent.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(UrlPercentDecode, DecodesOnlyWellFormedEscapes) {
  struct Case {
    std::string_view input;
    std::string_view decoded;
  };
  const Case cases[] = {
      {"", ""},
      {"abc", "abc"},
      {"%41%62", "Ab"},
      {"%2f%2F", "//"},
      {"%C3%BC", "\xC3\xBC"},
      {"%FF", "\xFF"}, // bytes, not necessarily UTF-8
      {"%00", std::string_view("\0", 1)},
      {"%", "%"},
      {"%4", "%4"},
      {"a%4", "a%4"},
      {"%zz", "%zz"},
      {"%%41", "%A"},
      {"%4%41", "%4A"},
      {"100%", "100%"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(url::percent_decode(c.input), c.decoded) << c.input;
  }
}

} // namespace
