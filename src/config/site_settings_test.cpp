// The [site], [build] and [sitemap] checks through the whole validation.
#include "src/config/testing/validate_text.h"

namespace zarvo::config {
namespace {

using testing::Case;
using testing::expect_failures;
using testing::i18n;
using testing::valid_config;

// Builds a whole document with a single key in the site table. The value goes between the TOML
// quotes as it is, so a quote or backslash in it would change the document instead of reaching the
// check.
std::string site(const std::string &key, const std::string &value) {
  return i18n + "[site]\n" + key + " = \"" + value + "\"\n";
}

// The expected span text includes the TOML quotes, because the span covers the whole string
// literal and not just its content.
TEST(SiteTable, RefusesBadBasePaths) {
  const std::string start = "site.base_path must start with '/'; for example, '/docs/'";
  const std::string segments = "site.base_path must not contain empty, '.' or '..' path segments";
  const std::string url = "site.base_path must use URL-path characters and uppercase percent "
                          "escapes; percent-encode spaces and reserved characters";
  // The cases follow the order of the checks. "/docs" passes the first and fails the second, and
  // the accented path fails the ASCII check before its segments are looked at. An escaped slash is
  // refused with either case of hex digits, so "/a%2Fb/" fails although its escape is uppercase.
  const Case cases[] = {
      {site("base_path", ""), {start, "\"\""}},
      {site("base_path", "docs/"), {start, "\"docs/\""}},
      {site("base_path", "/docs"),
       {"site.base_path must end with '/'; for example, '/docs/'", "\"/docs\""}},
      {site("base_path", "/d\u00e9/"),
       {"site.base_path must use ASCII URL-path characters; percent-encode non-ASCII characters",
        "\"/d\u00e9/\""}},
      {site("base_path", "//"), {segments, "\"//\""}},
      {site("base_path", "/docs//api/"), {segments, "\"/docs//api/\""}},
      {site("base_path", "/./"), {segments, "\"/./\""}},
      {site("base_path", "/a/../"), {segments, "\"/a/../\""}},
      {site("base_path", "//docs/"), {segments, "\"//docs/\""}},
      {site("base_path", "/a b/"), {url, "\"/a b/\""}},
      {site("base_path", "/a%2fb/"), {url, "\"/a%2fb/\""}},
      {site("base_path", "/a%2Fb/"), {url, "\"/a%2Fb/\""}},
  };
  expect_failures(cases);
  // Accepted paths come back exactly as written: the escapes in "/d%C3%A9/" are not decoded.
  for (const char *path : {"/", "/docs/", "/a/b-c/", "/d%C3%A9/", "/~me/v1.2/"}) {
    EXPECT_EQ(valid_config(site("base_path", path)).site.base_path, path);
  }
  // Without a site table the base path is the root.
  EXPECT_EQ(valid_config(i18n).site.base_path, "/");
}

// Refused origins must give the exact message, and accepted ones the exact serialized text, so a
// change in how the URL library normalizes or words its errors shows up here.
TEST(SiteTable, AcceptsOnlyHttpOrigins) {
  const std::string absolute = "site.origin must be an absolute HTTP(S) origin: ";
  const std::string only = "site.origin must contain only scheme, host, and an optional port; "
                           "put a deployment path in site.base_path";
  // Each group stops at a different check: parsing, scheme, credentials, then extra parts. Port
  // 65536 is one above the largest valid port. A password without a user name is still a
  // credential, and the bare "?" and "#" count as a query and a fragment although nothing follows
  // them.
  const std::pair<std::string, std::string> refused[] = {
      {"192.0.2.10", absolute + "relative URL without a base"},
      {"/docs/", absolute + "relative URL without a base"},
      {"http://", absolute + "empty host"},
      {"http://[::1", absolute + "invalid IPv6 address"},
      {"http://[1:2:3:4:5:6:7:8:9]", absolute + "invalid IPv6 address"},
      {"http://example.org:65536", absolute + "invalid port number"},
      {"http://example.org:8a", absolute + "invalid port number"},
      {"http://exa mple.org", absolute + "invalid domain character"},
      {"http://192.0.2.256", absolute + "invalid IPv4 address"},
      {"http://1.2.3.4.5", absolute + "invalid IPv4 address"},
      {"http://xn--a.example", absolute + "invalid international domain name"},
      {"ftp://192.0.2.10", "site.origin must use the http or https scheme"},
      {"mailto:me@example.org", "site.origin must use the http or https scheme"},
      {"https://user@example.org", "site.origin must not include user credentials"},
      {"https://user:pw@example.org", "site.origin must not include user credentials"},
      {"https://:pw@example.org", "site.origin must not include user credentials"},
      {"https://example.org/docs/", only},
      {"https://example.org?", only},
      {"https://example.org/#", only},
  };
  for (const auto &[origin, message] : refused) {
    EXPECT_EQ(testing::validation_failure(site("origin", origin)),
              (testing::Failure{message, "\"" + origin + "\""}));
  }
  const std::pair<std::string, std::string> accepted[] = {
      {"HTTP://192.0.2.10:80", "http://192.0.2.10/"},
      {"https://192.0.2.10", "https://192.0.2.10/"},
      {"https://192.0.2.10/", "https://192.0.2.10/"},
      {"HTTPS://192.0.2.10:443", "https://192.0.2.10/"},
      {"https://example.org:8443", "https://example.org:8443/"},
      {"http://0x7f.1", "http://127.0.0.1/"},
      {"http://3232235521", "http://192.168.0.1/"},
      {"http://[2001:DB8:0:0:0:0:0:1]:8080", "http://[2001:db8::1]:8080/"},
      {"https://B\u00fccher.Example", "https://xn--bcher-kva.example/"},
      {"http://@example.org", "http://example.org/"},
      {"  https://example.org/./  ", "https://example.org/"},
  };
  for (const auto &[origin, stored] : accepted) {
    const SiteConfig config = valid_config(site("origin", origin));
    // If validation fails, valid_config reports it and returns a configuration without an origin,
    // so the test must stop here before the optional is read.
    ASSERT_TRUE(config.site.origin) << origin;
    EXPECT_EQ(config.site.origin->text, stored) << origin;
  }
}

TEST(SiteTable, FindsTimeZonesByIanaName) {
  const SiteConfig berlin = valid_config(site("time_zone", "europe/berlin"));
  ASSERT_TRUE(berlin.site.time_zone);
  // The stored name keeps the spelling of the configuration, not the database's "Europe/Berlin".
  EXPECT_EQ(berlin.site.time_zone->name, "europe/berlin");
  EXPECT_EQ(testing::validation_failure(site("time_zone", "Mars/Olympus")),
            (testing::Failure{"site.time_zone Mars/Olympus is not a known IANA time-zone name",
                              "\"Mars/Olympus\""}));
}

TEST(BuildTable, KeepsTheOutputFolderClearOfInputs) {
  const std::string inputs = "build.output_dir must not be content/, data/, deploy/, templates/, "
                             "locales/, or LICENSES/, or a directory beneath an input directory";
  const std::string own = "build.output_dir must not be kits/ or .zarvo/, or a directory beneath "
                          "them, since a full build replaces the output directory";
  const std::string portable = "build.output_dir output paths must be non-empty relative paths "
                               "with portable filename components";
  // An input folder is refused both by itself and as a parent, as with "content" and
  // "content/out". The last group fails as a path: empty, dots, absolute, or with a character that
  // is not portable.
  const std::pair<std::string, std::string> refused[] = {
      {"content", inputs}, {"content/out", inputs}, {"LICENSES", inputs}, {"templates/x", inputs},
      {"data", inputs},    {"deploy", inputs},      {"locales", inputs},  {"kits", own},
      {"kits/x", own},     {".zarvo", own},         {"", portable},       {".", portable},
      {"..", portable},    {"/public", portable},   {"a:b", portable},
  };
  for (const auto &[dir, message] : refused) {
    EXPECT_EQ(testing::validation_failure(i18n + "[build]\noutput_dir = \"" + dir + "\"\n"),
              (testing::Failure{message, "\"" + dir + "\""}));
  }
  // The comparison minds case, so "Content" is allowed, and it looks from the start of the path,
  // so "public/content" is allowed too.
  for (const char *dir : {"public/site", "Content", "public/content", "out"}) {
    EXPECT_EQ(
        valid_config(i18n + "[build]\noutput_dir = \"" + dir + "\"\n").build.output_dir.text(),
        dir);
  }
  EXPECT_EQ(valid_config(i18n).build.output_dir.text(), "public");
}

TEST(SitemapTable, NeedsAnOriginAndFixedSwitches) {
  // Kept apart from i18n so that the first case can leave it out; the others need it to get past
  // the origin check and reach the switches.
  const std::string origin = "[site]\norigin = \"https://example.org\"\n";
  const Case cases[] = {
      {i18n + "[sitemap]\n",
       {"[sitemap] requires site.origin so Zarvo can generate canonical URLs", "[sitemap]"}},
      {i18n + origin + "[sitemap]\nhreflang = false\n",
       {"sitemap.hreflang accepts only true; omit it to disable sitemap alternates", "false"}},
      {i18n + origin + "[sitemap]\ninclude_pagers = true\n",
       {"sitemap.include_pagers accepts only false; omit it to include derived pager pages",
        "true"}},
  };
  expect_failures(cases);
  // An empty table still turns the sitemap on, with alternates off and pager pages included. Each
  // switch accepts just the value that departs from this default.
  const SiteConfig empty = valid_config(i18n + origin + "[sitemap]\n");
  EXPECT_FALSE(empty.sitemap->hreflang);
  EXPECT_TRUE(empty.sitemap->include_pagers);
  const SiteConfig set =
      valid_config(i18n + origin + "[sitemap]\nhreflang = true\ninclude_pagers = false\n");
  EXPECT_TRUE(set.sitemap->hreflang);
  EXPECT_FALSE(set.sitemap->include_pagers);
  // An origin alone does not turn the sitemap on; the table has to be present.
  EXPECT_FALSE(valid_config(i18n + origin).sitemap);
}

} // namespace
} // namespace zarvo::config
