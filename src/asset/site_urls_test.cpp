/*
 * Checks the URL forms against tables that spell out the expected text in full. The first test
 * covers how origin, base path and root prefix meet the output path, and what is left without an
 * origin. The second covers percent-encoding, and makes each URL both through url_forms and
 * through the single-form functions, so the two ways must agree.
 */
#include "src/asset/site_urls.h"

#include <gtest/gtest.h>

#include <string>

namespace zarvo::asset {
namespace {

// The URL forms that rendering hands to every context and view.
TEST(SiteUrls, JoinOriginBasePathAndOutputPathWithOneSlash) {
  struct Case {
    std::string origin;
    std::string base_path;
    std::string path;
    std::string absolute;
    std::string site_url;
    std::string root;
  } cases[] = {
      {"https://example.org/", "/", "index.html", "https://example.org/index.html",
       "https://example.org/", "./"},
      {"https://example.org///", "/docs/", "guide/intro/index.html",
       "https://example.org/docs/guide/intro/index.html", "https://example.org/docs/", "../../"},
      {"http://192.0.2.10:8080/", "/", "a/index.html", "http://192.0.2.10:8080/a/index.html",
       "http://192.0.2.10:8080/", "../"},
      {"https://example.org/", "/", "a/b/c/index.html", "https://example.org/a/b/c/index.html",
       "https://example.org/", "../../../"},
  };
  for (const Case &c : cases) {
    const config::SiteOrigin origin{{}, c.origin};
    EXPECT_EQ(absolute_url(origin, c.base_path, c.path), c.absolute);
    EXPECT_EQ(site_base_url(&origin, c.base_path), c.site_url);
    EXPECT_EQ(relative_root_prefix(c.path), c.root) << c.path;
  }
  // A missing origin gives an absent value, not an empty string, while the other two forms are
  // still made.
  EXPECT_EQ(site_base_url(nullptr, "/"), std::nullopt);
  const UrlForms forms = url_forms({"/docs/", nullptr, "../"}, "a/index.html");
  EXPECT_EQ(forms.url, "/docs/a/index.html");
  EXPECT_EQ(forms.relative_url, "../a/index.html");
  EXPECT_EQ(forms.absolute_url, std::nullopt);
}

// Each component of an output path is percent-encoded in every form; the
// base path, the root prefix and the "/" between components are not.
TEST(SiteUrls, EncodeEachComponentOfTheOutputPath) {
  struct Case {
    std::string path;
    std::string encoded;
  } cases[] = {
      {"tags/C#.html", "tags/C%23.html"},
      {"tags/machine learning/index.html", "tags/machine%20learning/index.html"},
      {"tags/50%/page/2/index.html", "tags/50%25/page/2/index.html"},
      {"caf\xC3\xA9/\xC3\xBC"
       "ber.html",
       "caf%C3%A9/%C3%BCber.html"},
      {"what?.html", "what%3F.html"},
      {"a-b_c~d/(x),y+z@w.html", "a-b_c~d/(x),y+z@w.html"},
  };
  const config::SiteOrigin origin{{}, "https://example.org/"};
  for (const Case &c : cases) {
    // The base path already holds "%20". Encoding it a second time would give "%2520", so these
    // checks also show that only the output path is encoded.
    const UrlForms forms = url_forms({"/my%20docs/", &origin, "../"}, c.path);
    EXPECT_EQ(site_url("/my%20docs/", c.path), "/my%20docs/" + c.encoded);
    EXPECT_EQ(forms.url, "/my%20docs/" + c.encoded);
    EXPECT_EQ(relative_url("../", c.path), "../" + c.encoded);
    EXPECT_EQ(forms.relative_url, "../" + c.encoded);
    EXPECT_EQ(forms.absolute_url, "https://example.org/my%20docs/" + c.encoded);
    EXPECT_EQ(absolute_url(origin, "/my%20docs/", c.path), *forms.absolute_url);
    // Encoding keeps the number of "/", so the depth is the same for both texts:
    // "tags/50%/page/2/index.html" has four and gives four "../" either way.
    EXPECT_EQ(relative_root_prefix(c.path), relative_root_prefix(c.encoded)) << c.path;
  }
}

} // namespace
} // namespace zarvo::asset
