/*
 * Pins down the IPv6 reader and writer with two tables. Each accepted text is parsed and written
 * back, so a row covers both directions at once: hex groups, '::', a dotted IPv4 tail, lower case
 * and zero compression. The refused texts must all give the same error value.
 */
#include "lib/url/ipv6.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(UrlIpv6, ReadsAndCompresses) {
  struct Case {
    std::string_view input;
    std::string_view serialized;
  };
  const Case cases[] = {
      {"::", "::"},
      {"::1", "::1"},
      {"1::", "1::"},
      {"0:0:0:0:0:0:0:1", "::1"},
      {"2001:DB8::1", "2001:db8::1"},
      {"2001:0db8:0000:0000:0000:ff00:0042:8329", "2001:db8::ff00:42:8329"},
      {"1:0:0:2:0:0:0:3", "1:0:0:2::3"},      // the longest run
      {"1:0:0:2:0:0:3:4", "1::2:0:0:3:4"},    // the first of equal runs
      {"1:0:2:3:4:5:6:7", "1:0:2:3:4:5:6:7"}, // a single zero stays
      {"1:2:3:4:5:6:7:8", "1:2:3:4:5:6:7:8"},
      {"::ffff:192.0.2.1", "::ffff:c000:201"},
      {"::192.0.2.1", "::c000:201"},
      {"1:2:3:4:5:6:1.2.3.4", "1:2:3:4:5:6:102:304"},
      {"0::0", "::"},
  };
  for (const Case &c : cases) {
    const auto address = url::parse_ipv6(c.input);
    // The fatal assertion leaves the test before the next line dereferences an address that was
    // not parsed.
    ASSERT_TRUE(address) << c.input;
    EXPECT_EQ(url::serialize(*address), c.serialized) << c.input;
  }
}

TEST(UrlIpv6, RefusesMalformedAddresses) {
  // Eight groups around a '::' are refused, since it would then stand for no group at all.
  for (const std::string_view input : {
           "",
           ":",
           ":1",
           "1:",
           ":::",
           "1:::2",
           "1::2::3",
           "1:2:3:4:5:6:7",
           "1:2:3:4:5:6:7:8:9",
           "1:2:3:4:5:6:7::8",
           "12345::",
           "g::",
           "::1.2.3",
           "::1.2.3.4.5",
           "::1.2.3.256",
           "::01.2.3.4",
           "::1.2..4",
           "1:2:3:4:5:6:7:1.2.3.4",
           "::.1.2.3",
           "::1.2.3.4x",
           "[::1]",
       }) {
    EXPECT_EQ(url::parse_ipv6(input), std::unexpected(url::ParseError::invalid_ipv6_address))
        << input;
  }
}

} // namespace
