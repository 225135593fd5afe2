/*
 * Checks the IPv4 code with tables: accepted spellings are compared through serialize, refused
 * ones against the single IPv4 error, and domains against the decision whether they end in a
 * number.
 */
#include "lib/url/ipv4.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(UrlIpv4, ReadsEveryWhatwgForm) {
  struct Case {
    std::string_view input;
    std::string_view serialized;
  };
  // With fewer than four parts the last one spans several bytes: the 0x100 in "192.168.0x100" is
  // 256 over two bytes, which prints as "1.0".
  const Case cases[] = {
      {"127.0.0.1", "127.0.0.1"},
      {"0x7f.1", "127.0.0.1"},
      {"0X7F.0.0.1", "127.0.0.1"},
      {"0177.0.0.1", "127.0.0.1"},
      {"127.1", "127.0.0.1"},
      {"127.0.1", "127.0.0.1"},
      {"2130706433", "127.0.0.1"},
      {"0x7F000001", "127.0.0.1"},
      {"017700000001", "127.0.0.1"},
      {"127.0.0.1.", "127.0.0.1"}, // one trailing dot is allowed
      {"0", "0.0.0.0"},
      {"0x", "0.0.0.0"}, // "0x" alone is zero
      {"00", "0.0.0.0"},
      {"192.168.0x100", "192.168.1.0"},
      {"1.2.65535", "1.2.255.255"},
      {"1.16777215", "1.255.255.255"},
      {"4294967295", "255.255.255.255"},
      {"0xffffffff", "255.255.255.255"},
  };
  for (const Case &c : cases) {
    const auto address = url::parse_ipv4(c.input);
    ASSERT_TRUE(address) << c.input;
    EXPECT_EQ(url::serialize(*address), c.serialized) << c.input;
  }
}

TEST(UrlIpv4, RefusesMalformedAddresses) {
  // Several entries sit one past a limit: "1.2.65536" exceeds two bytes and "1.16777216" three.
  // "1.2.3.4.." loses one empty part and still has five. The long row of nines would overflow 64
  // bits if parse_number did not saturate.
  for (const std::string_view input : {
           "",
           ".",
           "1.2.3.4.5",
           "1.2.3.4..",
           "1..2",
           ".1.2",
           "256.0.0.1",
           "1.2.3.256",
           "1.2.65536",
           "1.16777216",
           "4294967296",
           "0x100000000",
           "99999999999999999999999",
           "08",
           "0x1g",
           "1.2.3.-1",
           "1.2.3.4 ",
       }) {
    EXPECT_EQ(url::parse_ipv4(input), std::unexpected(url::ParseError::invalid_ipv4_address))
        << input;
  }
}

TEST(UrlIpv4, DecidesWhichDomainsEndInANumber) {
  struct Case {
    std::string_view domain;
    bool ends_in_number;
  };
  // "a.1.." is false because only one trailing empty part is dropped, which leaves an empty last
  // label.
  const Case cases[] = {
      {"example.com", false}, {"1.2.3.4", true}, {"a.1", true},
      {"a.09", true}, // digits only, even if not valid octal
      {"a.0x", true},         {"a.0x7f", true},  {"a.0xg", false},
      {"a.1.", true},         {"a.1..", false},  {"", false},
      {".", false},           {"1a", false},     {"a.b1", false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(url::ends_in_a_number(c.domain), c.ends_in_number) << c.domain;
  }
}

} // namespace
