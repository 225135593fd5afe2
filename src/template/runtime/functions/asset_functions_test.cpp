#include "src/asset/load_asset.h"
#include "src/asset/testing/image_bytes.h"
#include "src/template/runtime/testing/template_site.h"

#include <gtest/gtest.h>

namespace zarvo::templates {
namespace {

using testing::Runtime;
using testing::TemplateSite;

const config::Locale en = testing::locale("en");

// English assets: a 3x2 PNG logo in two versions below blog/, a text file,
// and a private kit stylesheet.
struct AssetSite {
  explicit AssetSite(bool with_origin = false) {
    auto catalog = std::make_shared<asset::AssetCatalog>();
    const auto add = [&](std::string id, std::string bytes, asset::AssetOrigin origin) {
      const std::filesystem::path source = site.tree().file("content/en/" + id, bytes);
      ASSERT_TRUE(asset::load_asset(*catalog, en, catalog->assets_by_locale[en],
                                    *site::parse_logical_path(id), testing::output_path(id), source,
                                    origin));
    };
    add("blog/img/logo.v2.png", asset::test_support::png(3, 2), asset::AssetOrigin::PageLocal);
    add("blog/img/logo.v3.png", asset::test_support::png(3, 2), asset::AssetOrigin::PageLocal);
    add("notes.txt", "text", asset::AssetOrigin::PageLocal);
    add("kit/doc/assets/k.css", "x", asset::AssetOrigin::KitPrivate);
    site.inputs().assets = catalog;
    site.inputs().integrity = std::make_shared<const asset::AssetIntegrityValues>(
        asset::AssetIntegrityValues{{testing::output_path("notes.txt"), "sha384-abc"}});
    site.inputs().site.base_path = "/docs/";
    if (with_origin) {
      site.inputs().site.origin = config::SiteOrigin{{}, "https://example.org"};
    }
  }
  TemplateSite site;
};

TEST(AssetFunctions, ResolveIdsAndPageRelativeNames) {
  const Runtime post{"en", "blog", "blog/post", "blog/post.html", "../", std::nullopt};
  const struct {
    bool origin;
    const char *source;
    const char *expected;
  } cases[] = {
      {false,
       "{% set a = asset(id='notes.txt') %}{{ a.url }}|{{ a.relative_url }}|"
       "{{ a.integrity }}|{{ a.width is none }}{{ a.height is none }}|"
       "{{ a.licensing is none }}|{{ a.absolute_url is defined }}",
       "/docs/notes.txt|../notes.txt|sha384-abc|truetrue|true|false"},
      {true,
       "{% set a = asset(id='blog/img/logo.png') %}{{ a.url }}|{{ a.absolute_url }}|"
       "{{ a.width }}x{{ a.height }}|{{ a.integrity is none }}",
       "/docs/blog/img/logo.v3.png|https://example.org/docs/blog/img/logo.v3.png|3x2|true"},
      {false, "{{ asset(id='/notes.txt') }}",
       "error: asset id must be a non-empty path relative to the current locale content root; it "
       "must not start with '/', contain '.', '..', or backslashes"},
      {false, "{{ asset(id='kit/doc/assets/k.css') }}",
       "error: asset kit/doc/assets/k.css is private to its kit; only kit templates can address "
       "it"},
      {false, "{{ asset(name='x') }}",
       "error: asset() does not accept keyword argument name; it accepts only id"},
      {false,
       "{% set d = 'img/logo.png' | dimensions %}{{ d.width }}x{{ d.height }}|"
       "{{ '/notes.txt' | dimensions | length }}",
       "3x2|0"},
      {false,
       "{{ 'img/logo.png' | latest }}|{{ '/blog/img/logo.png' | latest }}|"
       "{{ 'img/logo.v2.png' | latest }}",
       "img/logo.v3.png|/docs/blog/img/logo.v3.png|img/logo.v2.png"},
      {false, "{{ attributions() | length }}", "0"},
      {false, "{{ attributions(all=true) }}",
       "error: attributions() does not accept keyword argument all; it accepts no keyword "
       "arguments"},
      {false, "{{ 'nope.png' | latest }}", "error: asset blog/nope.png was not found"},
  };
  for (const auto &c : cases) {
    AssetSite site(c.origin);
    EXPECT_EQ(site.site.render(c.source, post), c.expected) << c.source;
  }
}

} // namespace
} // namespace zarvo::templates
