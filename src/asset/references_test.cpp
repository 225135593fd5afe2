/*
 * Fills a catalogue through load_asset from files in a temporary tree, then checks how ID texts
 * resolve against it. The fixture's context shares the catalogue that its add method fills, so
 * files added later in a test are seen at once, and tests alter the context's locale, origin or
 * integrity values to reach the other branches. The final test calls lookup_catalog_asset
 * directly, without a context.
 */
#include "src/asset/references.h"

#include "src/asset/load_asset.h"
#include "src/asset/testing/image_bytes.h"
#include "src/files/testing/test_tree.h"

#include <gtest/gtest.h>

namespace zarvo::asset {
namespace {

using asset::testing::en;
using asset::testing::fr;
using asset::testing::png;

namespace fs = std::filesystem;

// A catalogue of the English locale made through load_asset.
class References : public ::testing::Test {
protected:
  files::testing::TempTree tree;
  std::shared_ptr<AssetCatalog> catalog = std::make_shared<AssetCatalog>();
  // Initialised from the member above, so catalog has to stay declared first. The context sees it
  // as const, while the tests keep the mutable pointer for adding files.
  AssetContext context{"/docs/", nullptr, en, catalog, nullptr};

  // Writes the file at its output path in the tree, so ID and output may differ but the source
  // follows the output. A failed assertion leaves only this function, and the test goes on without
  // the asset.
  void add(std::string_view id, std::string output, AssetOrigin origin = AssetOrigin::PageLocal,
           std::string bytes = "x") {
    const fs::path source = tree.file(output, bytes);
    ASSERT_TRUE(load_asset(*catalog, en, catalog->assets_by_locale[en],
                           *files::parse_logical_path(id),
                           *output::validate_output_path(std::move(output)), source, origin));
  }

  // Folds success and failure into one string, so that a table can expect either a URL or a
  // message.
  std::string resolved(std::string_view id, bool allow_private = false) {
    auto asset = resolve_asset_reference(context, id, allow_private);
    return asset ? asset->url : "error: " + asset.error().message();
  }
};

// The versions 2 and 10 show that they are compared as numbers, since as text "10" would sort
// before "2". The unversioned css/site.css must win over its v4 neighbour, and js/app.js must not
// reach a file spelled v03.
TEST_F(References, ResolvesIdsToUrls) {
  add("assets/logo.png", "assets/logo.png");
  add("css/app.v2.css", "css/app.v2.css");
  add("css/app.v10.css", "css/app.v10.css");
  add("js/app.v03.js", "js/app.v03.js");
  add("css/site.css", "css/site.css");
  add("css/site.v4.css", "css/site.v4.css");
  add("kit/doc/assets/k.css", "kit/doc/assets/k.css", AssetOrigin::KitPrivate);
  const std::string invalid =
      "error: asset id must be a non-empty path relative to the current locale content root; it "
      "must not start with '/', contain '.', '..', or backslashes";
  // A doubled slash is accepted and does not show in the URL, which is made from the catalogued
  // output path and not from the text asked for; a leading "./" is refused.
  const std::pair<std::string_view, std::string> cases[] = {
      {"assets/logo.png", "/docs/assets/logo.png"},
      {"assets//logo.png", "/docs/assets/logo.png"},
      {"./assets/logo.png", invalid},
      {"/assets/logo.png", invalid},
      {"assets\\logo.png", invalid},
      {"assets/../logo.png", invalid},
      {"", invalid},
      {"css/app.css", "/docs/css/app.v10.css"},
      {"css/app.v2.css", "/docs/css/app.v2.css"},
      {"css/site.css", "/docs/css/site.css"},
      {"js/app.js", "error: asset \"js/app.js\" was not found"},
      {"missing.png", "error: asset \"missing.png\" was not found"},
      {"kit/doc/assets/k.css",
       "error: asset kit/doc/assets/k.css is private to its kit; only kit templates can address "
       "it"},
  };
  for (const auto &[id, expected] : cases) {
    EXPECT_EQ(resolved(id), expected) << id;
  }
  // The same ID as in the last case resolves once private assets are allowed, so the refusal
  // depends on the caller and not on the lookup.
  EXPECT_EQ(resolved("kit/doc/assets/k.css", true), "/docs/kit/doc/assets/k.css");
}

TEST_F(References, AnswersWhatTheBuildKnowsOfTheAsset) {
  // The bytes matter here: load_asset reads the size from the image file while cataloguing, and
  // resolving only copies it from the record.
  add("img/photo.png", "img/photo.png", AssetOrigin::PageLocal, png(7, 5));
  add("notes.txt", "notes.txt");
  add("icon.svg", "icon.svg");
  add("README", "README");
  const config::SiteOrigin origin{{}, "https://example.org/"};
  // The context keeps a bare pointer, so origin must outlive every resolution that uses it.
  context.origin = &origin;
  context.integrity = std::make_shared<AssetIntegrityValues>(
      AssetIntegrityValues{{*output::validate_output_path("img/photo.png"), "sha256-abc="}});
  const auto photo = resolve_asset_reference(context, "img/photo.png", false);
  ASSERT_TRUE(photo);
  EXPECT_EQ(photo->output_path, "img/photo.png");
  // The origin ends with a slash and the base path begins with one, yet a single slash must stand
  // between them.
  EXPECT_EQ(photo->absolute_url, "https://example.org/docs/img/photo.png");
  EXPECT_EQ(photo->integrity, "sha256-abc=");
  EXPECT_EQ(photo->dimensions, (markdown::Dimensions{7, 5}));
  EXPECT_TRUE(photo->is_image);
  EXPECT_FALSE(photo->licensing);
  // The content of this file is just "x"; its name alone makes it an image.
  EXPECT_TRUE(resolve_asset_reference(context, "icon.svg", false)->is_image);
  EXPECT_FALSE(resolve_asset_reference(context, "notes.txt", false)->is_image);
  // Integrity values are present in the context but hold none for this path, which must leave the
  // field empty and not fail.
  EXPECT_FALSE(resolve_asset_reference(context, "README", false)->integrity);
  EXPECT_FALSE(resolve_asset_reference(context, "README", false)->is_image);
  context.origin = nullptr;
  EXPECT_FALSE(resolve_asset_reference(context, "README", false)->absolute_url);
}

// The catalogue has no assets for French at all, and the lookup must not fall back to the English
// ones.
TEST_F(References, LooksUpOnlyTheContextsLocale) {
  add("a.css", "a.css");
  context.locale = fr;
  EXPECT_EQ(resolved("a.css"), "error: asset \"a.css\" was not found");
}

// An img/a.png exists both below the page's folder and at the root, so the first two cases can
// only pass if the leading slash decides between them. For a missing file the message names the
// joined path, guide/b.png, and not the text written.
TEST_F(References, ResolvesRelativeToThePage) {
  add("guide/img/a.png", "guide/img/a.png");
  add("img/a.png", "img/a.png");
  add("guide/app.v3.js", "guide/app.v3.js");
  const std::string invalid = "error: asset id must be a non-empty path";
  const std::pair<std::string_view, std::string> cases[] = {
      {"img/a.png", "guide/img/a.png"},
      {"/img/a.png", "/img/a.png"},
      {"app.js", "guide/app.v3.js"},
      {"b.png", "error: asset \"guide/b.png\" was not found"},
      {"/b.png", "error: asset \"b.png\" was not found"},
      {"", invalid},
      {"/", invalid},
      {"../img/a.png", invalid},
  };
  for (const auto &[text, expected] : cases) {
    const auto match = resolve_page_relative_asset(context, "guide", text);
    // A slash put before the matched ID makes the rooted flag visible, so one comparison covers
    // both flag and ID.
    const std::string got = match ? (match->rooted ? "/" : "") + match->match.id.spelling()
                                  : "error: " + match.error().message();
    // Only the expected length is compared, because the text for invalid IDs above is just the
    // beginning of the message.
    EXPECT_EQ(got.substr(0, expected.size()), expected) << text;
  }
  // An empty page folder joins to the plain ID, so a page at the content root reaches the root's
  // image without a leading slash.
  const auto top = resolve_page_relative_asset(context, "", "img/a.png");
  ASSERT_TRUE(top);
  EXPECT_EQ(top->match.output_path.text(), "img/a.png");
}

// The file is catalogued under app.v03.css, but asking for app.css must fail, and the message must
// name the ID asked for and not a versioned one.
TEST(LookupCatalogAsset, ALeadingZeroVersionIsNotFoundByItsId) {
  files::testing::TempTree tree;
  AssetCatalog catalog;
  ASSERT_TRUE(load_asset(
      catalog, en, catalog.assets_by_locale[en], *files::parse_logical_path("app.v03.css"),
      *output::validate_output_path("app.v03.css"), tree.file("a"), AssetOrigin::PageLocal));
  const auto match = lookup_catalog_asset(catalog, en, *files::parse_logical_path("app.css"));
  ASSERT_FALSE(match);
  EXPECT_EQ(match.error().message(), "asset \"app.css\" was not found");
  // The full ID is catalogued, but for English only; another locale must not find it even by its
  // exact spelling.
  EXPECT_FALSE(lookup_catalog_asset(catalog, fr, *files::parse_logical_path("app.v03.css")));
}

} // namespace
} // namespace zarvo::asset
