/*
 * Renders small templates against a site built in memory and on disk, and compares the output
 * text, in which a failed call shows as "error: ...". AssetSite loads a few files into a catalogue
 * and sets the base path and, on request, an origin. AttributedSite adds licensing and renderer
 * resources to it for attributions(). Both tests walk a table of cases and build a new site for
 * each one, so no case sees what another changed.
 */
#include "src/asset/load_asset.h"
#include "src/asset/testing/image_bytes.h"
#include "src/licensing/licensing_record.h"
#include "src/template/runtime/testing/template_site.h"

#include <gtest/gtest.h>

namespace zarvo::templates {
namespace {

using testing::Runtime;
using testing::TemplateSite;

using testing::en;

// English assets: a 3x2 PNG logo in two versions below blog/, a text file,
// and a private kit stylesheet.
struct AssetSite {
  explicit AssetSite(bool with_origin = false) {
    // A lambda returning void, because ASSERT_TRUE returns from the function it stands in and
    // cannot be used in a constructor. A failed load ends only that call; the constructor goes on.
    const auto add = [&](std::string id, std::string bytes, asset::AssetOrigin origin) {
      const std::filesystem::path source = site.tree().file("content/en/" + id, bytes);
      // The ID also serves as the output path, so the expected URLs below are the base path
      // followed by the ID.
      ASSERT_TRUE(asset::load_asset(*catalog, en, catalog->assets_by_locale[en],
                                    *files::parse_logical_path(id), testing::output_path(id),
                                    source, origin));
    };
    // Two versions of one name: logo.png must resolve to v3, while logo.v2.png still names the
    // older file.
    add("blog/img/logo.v2.png", asset::testing::png(3, 2), asset::AssetOrigin::PageLocal);
    add("blog/img/logo.v3.png", asset::testing::png(3, 2), asset::AssetOrigin::PageLocal);
    add("notes.txt", "text", asset::AssetOrigin::PageLocal);
    // The percent sign and the space show that URLs are escaped: "50% off.txt" becomes
    // 50%25%20off.txt.
    add("50% off.txt", "text", asset::AssetOrigin::PageLocal);
    // Present in the catalogue but private, so asset() must refuse it with its own message rather
    // than report it as not found.
    add("kit/doc/assets/k.css", "x", asset::AssetOrigin::KitPrivate);
    site.model().assets = catalog;
    // Only notes.txt has an integrity value; the logo case relies on getting none.
    site.inputs().integrity = std::make_shared<const asset::AssetIntegrityValues>(
        asset::AssetIntegrityValues{{testing::output_path("notes.txt"), "sha384-abc"}});
    site.inputs().site.base_path = "/docs/";
    if (with_origin) {
      // Without an origin the views must have no absolute_url key at all.
      site.inputs().site.origin = config::SiteOrigin{{}, "https://example.org"};
    }
  }
  TemplateSite site;
  // Shared with the site's inputs; tests attach licensing before rendering.
  std::shared_ptr<asset::AssetCatalog> catalog = std::make_shared<asset::AssetCatalog>();
};

TEST(AssetFunctions, ResolveIdsAndPageRelativeNames) {
  // A page in the folder blog, one level deep: names given to the filters start at blog/, and
  // relative URLs start with "../".
  const Runtime post{"en", "blog", "blog/post", "blog/post.html", "../", std::nullopt};
  // `origin` chooses the site, `source` is the template and `expected` the whole rendered text,
  // with "|" between the values of one case.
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
      {true,
       "{% set a = asset(id='50% off.txt') %}{{ a.url }}|{{ a.relative_url }}|"
       "{{ a.absolute_url }}|{{ '/50% off.txt' | latest }}",
       "/docs/50%25%20off.txt|../50%25%20off.txt|https://example.org/docs/50%25%20off.txt|"
       "/docs/50%25%20off.txt"},
      {false, "{{ attributions() | length }}", "0"},
      {false, "{{ attributions() }}", "[]"},
      {false, "{{ attributions(all=true) }}",
       "error: attributions() does not accept keyword argument all; it accepts no keyword "
       "arguments"},
      {false, "{{ 'nope.png' | latest }}", "error: asset \"blog/nope.png\" was not found"},
      {false, "{{ 'say \"hi\".png' | dimensions }}",
       "error: asset \"blog/say \\\"hi\\\".png\" was not found"},
      {false, "{{ asset(id='say \"hi\".png') }}",
       "error: asset \"say \\\"hi\\\".png\" was not found"},
  };
  for (const auto &c : cases) {
    AssetSite site(c.origin);
    // The template is printed on failure, since the cases have no names.
    EXPECT_EQ(site.site.render(c.source, post), c.expected) << c.source;
  }
}

// Each licence is entered twice, as an expression and as a licence text: CC-BY-4.0 points to
// LICENSES/CC-BY-4.0.txt. Passing no `id` makes the view's `record` none.
std::shared_ptr<const licensing::LicensingRecord> record(std::optional<std::string> id,
                                                         std::vector<std::string> copyrights,
                                                         std::vector<std::string> licences) {
  auto made = std::make_shared<licensing::LicensingRecord>();
  made->record = std::move(id);
  made->copyrights = std::move(copyrights);
  for (const std::string &licence : licences) {
    made->expressions.push_back(licence);
    made->license_texts.emplace_back(licence, testing::output_path("LICENSES/" + licence + ".txt"));
  }
  return made;
}

// Content, kind and locale are the same for each request; page, label and position vary, as page
// and position decide the order of rows and the label shows which request was printed.
site::RendererResourceRequest request(std::string page, std::string text, std::uint64_t number) {
  site::RendererResourceRequest made;
  made.page_output = std::move(page);
  made.locale = en;
  made.content = "body";
  made.kind = "image";
  made.label = std::move(text);
  made.position = number;
  return made;
}

// The PNG logo and the text file are licensed, the other logo is not; three
// renderer resources come from pages b/, a/ and a/ again, listed so that
// neither the model's order nor the paths give the expected order.
struct AttributedSite : AssetSite {
  // The base class has already filled the catalogue, so at() finds both records and would throw if
  // an asset were renamed there.
  explicit AttributedSite(bool with_origin) : AssetSite(with_origin) {
    const auto cc = record("media", {"2024 Ann", "2025 Bo"}, {"CC-BY-4.0"});
    catalog->records.at(testing::output_path("notes.txt")).licensing = record(std::nullopt, {}, {});
    catalog->records.at(testing::output_path("blog/img/logo.v3.png")).licensing = cc;
    // All three resources share the logo's licensing record.
    const auto resource = [&](std::string name,
                              std::vector<site::RendererResourceRequest> requests) {
      site.model().renderer_resources.push_back(
          {"zarvo-renderers/" + name, "", "image/svg+xml", std::move(requests), cc});
    };
    // Rows sort by the first request's page, then its number: r3 (a/, 7), r2 (a/, 90), r1 (b/, 1).
    // The second request of r2, on page b/, must not affect its place.
    resource("r1.svg", {request("b/index.html", "B", 1)});
    resource("r2.svg", {request("a/index.html", "A late", 90), request("b/index.html", "B2", 2)});
    resource("r3.svg", {request("a/index.html", "A early", 7)});
  }
};

TEST(AttributionsFunction, RowsOrderAndUrls) {
  // The two pages differ in depth, so their roots "./" and "../../" show which URLs depend on the
  // page being rendered.
  const Runtime top{"en", "", "index", "index.html", "./", std::nullopt};
  const Runtime deep{"en", "blog/x", "blog/x/post", "blog/x/post.html", "../../", std::nullopt};
  // Prints for each row the path, the kind, whether media_type is none, and the labels of its
  // sources; copied assets have no sources, so nothing stands before their semicolon.
  const char *rows = "{% for r in attributions() %}{{ r.artifact.output_path }} "
                     "{{ r.artifact.kind }} {{ r.artifact.media_type is none }} "
                     "{% for s in r.sources %}{{ s.text }},{% endfor %};{% endfor %}";
  // Row 0 is the v3 logo, the first licensed asset by path. The `safe` filter keeps the quotes of
  // the printed map from being escaped.
  const char *first_asset = "{% set r = attributions()[0] %}{{ r.artifact.url }}|"
                            "{{ r.artifact.relative_url }}|{{ r.licensing | safe }}";
  // Row 2 is the first renderer resource, r3.svg, because the two licensed assets come before it.
  const char *resource =
      "{% set r = attributions()[2] %}{{ r.artifact | safe }}|{{ r.sources[0] | safe }}";
  const struct {
    bool origin;
    // A reference to `top` or `deep` above, which outlive the table.
    const Runtime &runtime;
    const char *source;
    const char *expected;
  } cases[] = {
      // Unlicensed assets give no row; assets by path, then resources by
      // their first request's page and number.
      {false, top, rows,
       "blog/img/logo.v3.png copied_asset true ;notes.txt copied_asset true ;"
       "zarvo-renderers/r3.svg renderer_resource false A early,;"
       "zarvo-renderers/r2.svg renderer_resource false A late,B2,;"
       "zarvo-renderers/r1.svg renderer_resource false B,;"},
      {false, top, first_asset,
       "/docs/blog/img/logo.v3.png|./blog/img/logo.v3.png|{\"comments\": [], \"copyrights\": "
       "[\"2024 Ann\", \"2025 Bo\"], \"expressions\": [\"CC-BY-4.0\"], \"license_texts\": "
       "[{\"id\": "
       "\"CC-BY-4.0\", \"relative_url\": \"./LICENSES/CC-BY-4.0.txt\", \"url\": "
       "\"/docs/LICENSES/CC-BY-4.0.txt\"}], \"record\": \"media\"}"},
      // The root of the page being rendered changes relative URLs only.
      {false, deep, first_asset,
       "/docs/blog/img/logo.v3.png|../../blog/img/logo.v3.png|{\"comments\": [], \"copyrights\": "
       "[\"2024 Ann\", \"2025 Bo\"], \"expressions\": [\"CC-BY-4.0\"], \"license_texts\": "
       "[{\"id\": "
       "\"CC-BY-4.0\", \"relative_url\": \"../../LICENSES/CC-BY-4.0.txt\", \"url\": "
       "\"/docs/LICENSES/CC-BY-4.0.txt\"}], \"record\": \"media\"}"},
      {false, top, "{% set rs = attributions() %}{{ rs[1].licensing.record is none }}", "true"},
      {false, top, resource,
       "{\"kind\": \"renderer_resource\", \"media_type\": \"image/svg+xml\", \"output_path\": "
       "\"zarvo-renderers/r3.svg\", \"relative_url\": \"./zarvo-renderers/r3.svg\", \"url\": "
       "\"/docs/zarvo-renderers/r3.svg\"}|{\"input\": \"body\", \"kind\": \"image\", \"page\": "
       "{\"locale\": "
       "\"en\", \"relative_url\": \"./a/index.html\", \"url\": \"/docs/a/index.html\"}, \"text\": "
       "\"A "
       "early\"}"},
      // With an origin every URL map gains absolute_url.
      {true, top,
       "{% set r = attributions()[2] %}{{ r.artifact.absolute_url }}|"
       "{{ r.sources[0].page.absolute_url }}|{{ r.licensing.license_texts[0].absolute_url }}",
       "https://example.org/docs/zarvo-renderers/r3.svg|https://example.org/docs/a/index.html|"
       "https://example.org/docs/LICENSES/CC-BY-4.0.txt"},
      {true, top,
       "{% set l = asset(id='blog/img/logo.png') %}{% set n = asset(id='notes.txt') %}"
       "{% set old = asset(id='blog/img/logo.v2.png') %}{{ l.licensing.record }}|"
       "{{ l.licensing.license_texts[0].url }}|{{ n.licensing.copyrights | length }}|"
       "{{ old.licensing is none }}",
       "media|/docs/LICENSES/CC-BY-4.0.txt|0|true"},
  };
  for (const auto &c : cases) {
    // The site is built per case because the origin is set in its constructor.
    AttributedSite site(c.origin);
    EXPECT_EQ(site.site.render(c.source, c.runtime), c.expected) << c.source;
  }
}

} // namespace
} // namespace zarvo::templates
