/*
 * Runs tables of inputs through parse_host, comparing accepted hosts in serialized form and
 * refused ones by their exact error. A separate test compares the variant itself, since the text
 * alone would not tell a Domain from an address. The last test calls domain_to_ascii directly, for
 * behaviour that belongs to the mapping step.
 */
#include "lib/url/host.h"

#include "lib/url/idna.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

using url::ParseError;

TEST(UrlHost, ParsesDomainsAndAddresses) {
  struct Case {
    std::string_view input;
    std::string_view serialized;
  };
  // Some literals are split because a hex escape takes every hex digit that follows it: "\xBC"
  // written directly before "cher" would swallow the 'c'.
  const Case cases[] = {
      {"example.com", "example.com"},
      {"EXAMPLE.Com", "example.com"},
      {"B\xC3\xBC"
       "cher.example",
       "xn--bcher-kva.example"},
      {"B%C3%BC"
       "cher.example",
       "xn--bcher-kva.example"}, // decoded before mapping
      {"xn--bcher-kva.example", "xn--bcher-kva.example"},
      {"fa\xC3\x9F.de", "xn--fa-hia.de"},        // non-transitional: ß kept
      {"\xEF\xBD\x85xample.com", "example.com"}, // fullwidth e
      {"example\xE3\x80\x82"
       "com",
       "example.com"},                // ideographic full stop
      {"a_b.example", "a_b.example"}, // no STD3 rules
      {"-a-.example", "-a-.example"}, // no hyphen checks
      {"ab--cd.example", "ab--cd.example"},
      {"a..b", "a..b"}, // no DNS length checks
      {"example.com.", "example.com."},
      {"0x7f.1", "127.0.0.1"},
      {"%31%32%37.0.0.1", "127.0.0.1"},
      {"\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x97.0.0.1", "127.0.0.1"}, // fullwidth digits
      {"192.0.2.10", "192.0.2.10"},
      {"[2001:DB8::1]", "[2001:db8::1]"},
      {"[::ffff:192.0.2.1]", "[::ffff:c000:201]"},
  };
  for (const Case &c : cases) {
    const auto host = url::parse_host(c.input);
    // The streamed message is evaluated only when the assertion fails, which matters because
    // error() must not be called on a result that holds a value. The ASSERT form also leaves the
    // test before *host is read.
    ASSERT_TRUE(host) << c.input << ": " << url::message(host.error());
    EXPECT_EQ(url::serialize(*host), c.serialized) << c.input;
  }
}

TEST(UrlHost, KeepsTheKindOfHost) {
  EXPECT_EQ(url::parse_host("example.com"), url::Host(url::Domain{"example.com"}));
  // "127.1" has two parts, so the last one fills three bytes: (127 << 24) + 1 is 0x7F000001.
  EXPECT_EQ(url::parse_host("127.1"), url::Host(url::Ipv4Address{0x7F000001}));
  EXPECT_EQ(url::parse_host("[::1]"), url::Host(url::Ipv6Address{{0, 0, 0, 0, 0, 0, 0, 1}}));
}

TEST(UrlHost, RefusesBadHosts) {
  struct Case {
    std::string_view input;
    ParseError error;
  };
  const Case cases[] = {
      // Forbidden domain code points, written or percent-encoded.
      {"a b", ParseError::invalid_domain_character},
      {"a<b", ParseError::invalid_domain_character},
      {"a>b", ParseError::invalid_domain_character},
      {"a^b", ParseError::invalid_domain_character},
      {"a|b", ParseError::invalid_domain_character},
      {"a%2Fb", ParseError::invalid_domain_character},
      {"a%3Fb", ParseError::invalid_domain_character},
      {"a%40b", ParseError::invalid_domain_character},
      {"a%25b", ParseError::invalid_domain_character},
      {"a%zz", ParseError::invalid_domain_character}, // the '%' itself
      {"a%00b", ParseError::invalid_domain_character},
      {"a%1Fb", ParseError::invalid_domain_character},
      {"a%7Fb", ParseError::invalid_domain_character},
      {"a]b", ParseError::invalid_domain_character},
      // UTS #46 failures.
      {"%FF", ParseError::invalid_international_domain_name},          // not UTF-8
      {"\xEF\xBF\xBD", ParseError::invalid_international_domain_name}, // U+FFFD
      {"a\xE2\x80\x8D"
       "b",
       ParseError::invalid_international_domain_name},              // ZWJ
      {"a\xD7\x90", ParseError::invalid_international_domain_name}, // mixed bidi label
      {"xn--a.example", ParseError::invalid_international_domain_name},
      {"\xC2\xAD", ParseError::invalid_international_domain_name}, // maps to nothing
      {"%C2%AD", ParseError::invalid_international_domain_name},
      // Hosts that end in a number must be IPv4 addresses.
      {"1.2.3.4.5", ParseError::invalid_ipv4_address},
      {"foo.09", ParseError::invalid_ipv4_address},
      {"foo.0x", ParseError::invalid_ipv4_address},
      {"256.1.1.1", ParseError::invalid_ipv4_address},
      {"1.2.3.4294967296", ParseError::invalid_ipv4_address},
      // Brackets.
      {"[::1", ParseError::invalid_ipv6_address},
      {"[::1]x", ParseError::invalid_ipv6_address},
      {"[]", ParseError::invalid_ipv6_address},
      {"[1.2.3.4]", ParseError::invalid_ipv6_address},
  };
  for (const Case &c : cases) {
    // Comparing with std::unexpected also fails when the host was accepted, so no separate check
    // for a value is needed.
    EXPECT_EQ(url::parse_host(c.input), std::unexpected(c.error)) << c.input;
  }
}

TEST(UrlIdna, MapsToAsciiWithoutCheckingDnsLengths) {
  // A hundred letters exceed the 63 that DNS allows in a label; the ICU error for that is among
  // those ignored.
  const std::string long_label(100, 'a');
  EXPECT_EQ(url::domain_to_ascii(long_label), long_label);
  EXPECT_EQ(url::domain_to_ascii("\xF0\x9F\x92\xA9.la"), "xn--ls8h.la");
  EXPECT_EQ(url::domain_to_ascii(""),
            std::unexpected(ParseError::invalid_international_domain_name));
}

} // namespace
