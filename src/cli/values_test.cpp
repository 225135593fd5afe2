/*
 * Runs tables of raw texts through the value parsers and compares either the parsed value or the
 * exact error message. A failing port case prints its raw text to identify it.
 */
#include "src/cli/values.h"

#include <gtest/gtest.h>

namespace zarvo::cli {
namespace {

TEST(Values, PortArgument) {
  // The alternative held by "expected" says whether the text must parse or fail. The rows cover
  // both ends of the range, 1024 and 65535, and their neighbours 1023 and 65536. Leading zeros are
  // harmless, and the twenty-digit number shows that a long input is refused instead of wrapping
  // into range.
  const struct {
    std::string_view raw;
    std::variant<std::uint16_t, std::string_view> expected;
  } cases[] = {
      {"1024", std::uint16_t{1024}},
      {"+8080", std::uint16_t{8080}},
      {"0001111", std::uint16_t{1111}},
      {"65535", std::uint16_t{65535}},
      {"1023", "port must be between 1024 and 65535"},
      {"0", "port must be between 1024 and 65535"},
      {"65536", "number too large to fit in target type"},
      {"99999999999999999999", "number too large to fit in target type"},
      {"", "cannot parse integer from empty string"},
      {"80a", "invalid digit found in string"},
      {"+", "invalid digit found in string"},
      {"-1", "invalid digit found in string"},
      {"++1", "invalid digit found in string"},
      {" 1111", "invalid digit found in string"},
      {"\xFF", "invalid UTF-8 was detected in one or more arguments"},
  };
  for (const auto &c : cases) {
    const auto port = parse_port_argument(c.raw);
    if (const auto *number = std::get_if<std::uint16_t>(&c.expected)) {
      EXPECT_EQ(port, *number) << c.raw;
    } else {
      ASSERT_FALSE(port) << c.raw;
      EXPECT_EQ(port.error(), std::get<std::string_view>(c.expected)) << c.raw;
    }
  }
}

TEST(Values, HostArgument) {
  // An empty "shown" marks a text that must be refused, such as a host name, a bracketed address
  // or one with a zone suffix.
  const struct {
    std::string_view raw;
    std::optional<std::string_view> shown;
  } cases[] = {
      {"127.0.0.1", "127.0.0.1"},
      {"0.0.0.0", "0.0.0.0"},
      {"::1", "::1"},
      {"0:0:0:0:0:0:0:1", "::1"},
      {"::ffff:10.0.0.1", "::ffff:10.0.0.1"},
      {"localhost", std::nullopt},
      {"127.0.0", std::nullopt},
      {"01.2.3.4", std::nullopt},
      {"[::1]", std::nullopt},
      {"fe80::1%eth0", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto &c : cases) {
    const auto host = parse_host_argument(c.raw);
    if (c.shown) {
      ASSERT_TRUE(host) << c.raw;
      // The address is compared as printed, not as typed: the long form of the IPv6 loopback comes
      // back as "::1".
      EXPECT_EQ(host->to_string(), *c.shown);
    } else {
      ASSERT_FALSE(host) << c.raw;
      EXPECT_EQ(host.error(), "invalid IP address syntax");
    }
  }
}

TEST(Values, RootArgument) {
  // The byte FF is not valid UTF-8, yet it passes through unchanged; the port parser would refuse
  // it.
  EXPECT_EQ(parse_root_argument("../x\xFF").value().native(), "../x\xFF");
  EXPECT_FALSE(parse_root_argument(""));
}

} // namespace
} // namespace zarvo::cli
