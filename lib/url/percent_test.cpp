/*
 * Tests decoding and segment encoding with a table each, then ties the two together: every encoded
 * form must also decode back to the segment it came from.
 */
#include "lib/url/percent.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(UrlPercentDecode, DecodesOnlyWellFormedEscapes) {
  struct Case {
    std::string_view input;
    std::string_view decoded;
  };
  // In "%%41" the first '%' is not followed by two hex digits and stays, while the second starts a
  // valid escape, giving "%A". The NUL row passes its length because a string_view made from the
  // bare literal would stop at the NUL and be empty.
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

TEST(UrlPercentEncodePathSegment, EncodesThePathSetPercentAndSlashOnly) {
  struct Case {
    std::string_view segment;
    std::string_view encoded;
  };
  const Case cases[] = {
      {"", ""},
      {"index.html", "index.html"},
      {"a-b_c~d!$&'()*+,;=:@", "a-b_c~d!$&'()*+,;=:@"}, // allowed in a path segment
      {"[]^|", "[]^|"},                                 // outside the path set
      {"C#.html", "C%23.html"},
      {"machine learning", "machine%20learning"},
      {"50%", "50%25"},
      {"%41", "%2541"}, // an escape-like text stays literal
      {"what?", "what%3F"},
      {"a/b", "a%2Fb"},
      {"\"<>`{}", "%22%3C%3E%60%7B%7D"},
      {std::string_view("\0\x1F\x7F", 3), "%00%1F%7F"},
      {"caf\xC3\xA9", "caf%C3%A9"},
      {"\xE6\x97\xA5\xE6\x9C\xAC", "%E6%97%A5%E6%9C%AC"},
  };
  for (const Case &c : cases) {
    // The prefix shows that the function appends and leaves what the string already held.
    std::string encoded = "a/";
    url::append_percent_encoded_path_segment(encoded, c.segment);
    EXPECT_EQ(encoded, "a/" + std::string(c.encoded)) << c.segment;
    EXPECT_EQ(url::percent_decode(c.encoded), c.segment) << c.segment;
  }
}

} // namespace
