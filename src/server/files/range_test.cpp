/*
 * Runs parse_range over a table of headers and file lengths, with no file or request involved. The
 * entries cover the three forms of a range, blanks and signs around the numbers, malformed
 * headers, numbers too large for 64 bits and the empty file.
 */
#include "src/server/files/range.h"

#include <gtest/gtest.h>

namespace zarvo::server {
namespace {

TEST(ParseRange, FollowsTheSingleRangeRules) {
  struct Case {
    std::optional<std::string_view> header;
    std::uint64_t length;
    RangeRequest expected;
  };
  // 18446744073709551616 is 2^64, one more than the type holds, so it counts as unreadable: as an
  // end it gives the whole file, as an open start it is unsatisfiable. One less still parses and
  // is cut back to the last byte, 9.
  const Case cases[] = {
      {std::nullopt, 10, WholeFile{}},
      {"bytes=0-0", 10, ByteRange{0, 0}},
      {"bytes=5-100", 10, ByteRange{5, 9}},
      {"bytes=-3", 10, ByteRange{7, 9}},
      {"bytes=-20", 10, ByteRange{0, 9}},
      {"bytes=3-", 10, ByteRange{3, 9}},
      {"bytes= 2 - 4 ", 10, ByteRange{2, 4}},
      {"bytes=\t2-\t4", 10, ByteRange{2, 4}},
      {"bytes=+2-+4", 10, ByteRange{2, 4}},
      {"bytes=10-", 10, Unsatisfiable{}},
      {"bytes=10-12", 10, Unsatisfiable{}},
      {"bytes=5-4", 10, Unsatisfiable{}},
      {"bytes=-0", 10, Unsatisfiable{}},
      {"bytes=x-5", 10, WholeFile{}},
      {"bytes=1-x", 10, WholeFile{}},
      {"bytes=1--3", 10, WholeFile{}},
      {"bytes=x-", 10, Unsatisfiable{}},
      {"bytes=-x", 10, Unsatisfiable{}},
      {"bytes=-", 10, WholeFile{}},
      {"bytes=0-1,3-4", 10, WholeFile{}},
      {"bytes=5", 10, WholeFile{}},
      {"Bytes=0-1", 10, WholeFile{}},
      {"items=0-1", 10, WholeFile{}},
      {"bytes=0-1\x01", 10, WholeFile{}},
      {"bytes=0-18446744073709551616", 10, WholeFile{}},
      {"bytes=18446744073709551616-", 10, Unsatisfiable{}},
      {"bytes=0-18446744073709551615", 10, ByteRange{0, 9}},
      {"bytes=0-", 0, Unsatisfiable{}},
      {"bytes=0-0", 0, Unsatisfiable{}},
      {"bytes=-1", 0, Unsatisfiable{}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(parse_range(c.header, c.length), c.expected)
        << c.header.value_or("(none)") << " on " << c.length;
  }
}

} // namespace
} // namespace zarvo::server
