/*
 * Checks the origin parser as a whole, with tables of input and outcome. The first test compares
 * the serialized origin, the second the five flags for what was written beyond it, the third the
 * error of each refused text. Serialization leaves the flags out, which is why they need a table
 * of their own. The last test fixes the wording of error messages.
 */
#include "lib/url/origin.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

using url::ParseError;

// The default port is judged per scheme: 443 stays on http and 80 on https, while 80 on http
// disappears even when written 080. Port 0 is kept, unlike an empty port. In "0x7f.1" the last
// part fills the remaining three bytes, giving 127.0.0.1.
TEST(UrlOrigin, SerializesSchemeHostAndPort) {
  struct Case {
    std::string_view input;
    std::string_view serialized;
  };
  // The literal with \xBC is split before "cher" because a hex escape takes in every hex digit
  // that follows, and c is one.
  const Case cases[] = {
      {"https://192.0.2.10", "https://192.0.2.10/"},
      {"https://192.0.2.10/", "https://192.0.2.10/"},
      {"HTTP://192.0.2.10:80", "http://192.0.2.10/"},
      {"HTTPS://192.0.2.10:443", "https://192.0.2.10/"},
      {"https://example.com:8443", "https://example.com:8443/"},
      {"http://example.com:443", "http://example.com:443/"},
      {"https://example.com:80", "https://example.com:80/"},
      {"http://a:080", "http://a/"}, // leading zeros
      {"http://a:00000000000000080", "http://a/"},
      {"http://a:", "http://a/"}, // empty port
      {"http://a:0", "http://a:0/"},
      {"http://a:65535", "http://a:65535/"},
      {" \x01http://example.com/\n\x1F ", "http://example.com/"},
      {"ht\ttp://exa\nmple.c\rom", "http://example.com/"},
      {"http:example.com", "http://example.com/"},
      {"http:\\\\example.com\\", "http://example.com/"},
      {"http:///example.com", "http://example.com/"},
      {"hTTpS://EXAMPLE.com", "https://example.com/"},
      {"http://B\xC3\xBC"
       "cher.example",
       "http://xn--bcher-kva.example/"},
      {"http://0x7f.1/", "http://127.0.0.1/"},
      {"http://[2001:DB8::1]:8080/", "http://[2001:db8::1]:8080/"},
      {"http://[::1]:80", "http://[::1]/"},
  };
  for (const Case &c : cases) {
    const auto origin = url::parse_origin(c.input);
    // error() may be called only when there is no value. The streamed operands are evaluated only
    // if the assertion fails, so accepted rows never reach it.
    ASSERT_TRUE(origin) << c.input << ": " << url::message(origin.error());
    EXPECT_EQ(url::serialize(*origin), c.serialized) << c.input;
  }
}

TEST(UrlOrigin, ReportsCredentialsPathQueryAndFragment) {
  struct Case {
    std::string_view input;
    // Rows are filled by position and the compiler cannot tell five bools apart, so reordering
    // these silently changes what every row claims.
    bool username, password, path, query, fragment;
  };
  // The path flag describes the path after dot segments are resolved: "/a/.." ends as "/" and is
  // false, "/a/../b" ends as "/b" and is true, and "..." is an ordinary name. The last '@' ends
  // the credentials, so "a@b@host:81" has the user name a@b. Once '#' is read, '?' is fragment
  // text, so "#?" sets only the fragment flag.
  const Case cases[] = {
      {"http://host", false, false, false, false, false},
      {"http://user@host", true, false, false, false, false},
      {"http://user:pw@host", true, true, false, false, false},
      {"http://:pw@host", false, true, false, false, false},
      {"http://@host", false, false, false, false, false}, // empty credentials vanish
      {"http://:@host", false, false, false, false, false},
      {"http://@@host", true, false, false, false, false}, // the first '@' is the user name
      {"http://a@b@host:81", true, false, false, false, false},
      {"http://host/docs/", false, false, true, false, false},
      {"http://host/docs", false, false, true, false, false},
      {"http://host//", false, false, true, false, false},
      {"http://host/.", false, false, false, false, false}, // dot segments resolve to "/"
      {"http://host/./", false, false, false, false, false},
      {"http://host/%2E", false, false, false, false, false},
      {"http://host/a/..", false, false, false, false, false},
      {"http://host/a/%2e%2E/", false, false, false, false, false},
      {"http://host/a/../b", false, false, true, false, false},
      {"http://host/..", false, false, false, false, false},
      {"http://host/.../", false, false, true, false, false},
      {"http://host\\", false, false, false, false, false},
      {"http://host?", false, false, false, true, false},
      {"http://host/?a=1", false, false, false, true, false},
      {"http://host#", false, false, false, false, true},
      {"http://host/?#", false, false, false, true, true},
      {"http://host#?", false, false, false, false, true},
      {"http://host/x?#", false, false, true, true, true},
  };
  for (const Case &c : cases) {
    const auto origin = url::parse_origin(c.input);
    ASSERT_TRUE(origin) << c.input << ": " << url::message(origin.error());
    EXPECT_EQ(origin->has_username, c.username) << c.input;
    EXPECT_EQ(origin->has_password, c.password) << c.input;
    EXPECT_EQ(origin->has_path, c.path) << c.input;
    EXPECT_EQ(origin->has_query, c.query) << c.input;
    EXPECT_EQ(origin->has_fragment, c.fragment) << c.input;
  }
}

TEST(UrlOrigin, RefusesWithTheWhatwgFailure) {
  struct Case {
    std::string_view input;
    ParseError error;
  };
  // "localhost:8080" has a ':' after valid scheme characters and so counts as an unsupported
  // scheme, while "ht tp:" breaks off at the space and has none. 65536 is one past the largest
  // port, and the run of nines checks that a huge value does not wrap into range. 0x100000000 is 2
  // to the 32nd, one more than an IPv4 address can hold.
  const Case cases[] = {
      {"192.0.2.10", ParseError::relative_url_without_base},
      {"", ParseError::relative_url_without_base},
      {"   ", ParseError::relative_url_without_base},
      {"example.com", ParseError::relative_url_without_base},
      {"//example.com", ParseError::relative_url_without_base},
      {"/docs/", ParseError::relative_url_without_base},
      {"1http://example.com", ParseError::relative_url_without_base},
      {"ht tp://example.com", ParseError::relative_url_without_base},
      {"ftp://192.0.2.10", ParseError::unsupported_scheme},
      {"mailto:a@example.com", ParseError::unsupported_scheme},
      {"localhost:8080", ParseError::unsupported_scheme},
      {"https+x://example.com", ParseError::unsupported_scheme},
      {"http://", ParseError::empty_host},
      {"http:", ParseError::empty_host},
      {"http:///", ParseError::empty_host},
      {"http://?x", ParseError::empty_host},
      {"http://user@", ParseError::empty_host},
      {"http://user@/", ParseError::empty_host},
      {"http://:80", ParseError::empty_host},
      {"http://a:65536", ParseError::invalid_port},
      {"http://a:8x", ParseError::invalid_port},
      {"http://a:-1", ParseError::invalid_port},
      {"http://a:1:2", ParseError::invalid_port},
      {"http://a:99999999999999999999999", ParseError::invalid_port},
      {"http://a b/", ParseError::invalid_domain_character},
      {"http://a%2Fb/", ParseError::invalid_domain_character},
      {"http://a b:xyz/", ParseError::invalid_domain_character}, // the host fails first
      {"http://[::1/", ParseError::invalid_ipv6_address},
      {"http://[::1]]", ParseError::invalid_ipv6_address},
      {"http://[1:2:3]/", ParseError::invalid_ipv6_address},
      {"http://1.2.3.4.5", ParseError::invalid_ipv4_address},
      {"http://0x100000000/", ParseError::invalid_ipv4_address},
      {"http://%FF/", ParseError::invalid_international_domain_name},
  };
  for (const Case &c : cases) {
    // Compares the whole result, so a row fails on an accepted text as well as on a different
    // error.
    EXPECT_EQ(url::parse_origin(c.input), std::unexpected(c.error)) << c.input;
  }
}

TEST(UrlOrigin, NamesEachFailureWithItsText) {
  // The texts are compared in full, so rewording a message means changing it here too.
  EXPECT_EQ(url::message(ParseError::relative_url_without_base), "relative URL without a base");
  EXPECT_EQ(url::message(ParseError::empty_host), "empty host");
  EXPECT_EQ(url::message(ParseError::invalid_port), "invalid port number");
  EXPECT_EQ(url::message(ParseError::invalid_ipv4_address), "invalid IPv4 address");
  EXPECT_EQ(url::message(ParseError::invalid_ipv6_address), "invalid IPv6 address");
  EXPECT_EQ(url::message(ParseError::invalid_domain_character), "invalid domain character");
  EXPECT_EQ(url::message(ParseError::invalid_international_domain_name),
            "invalid international domain name");
}

} // namespace
