/*
 * Checks that a scope source resolves page and asset references for the right locale, and how the
 * Markdown link functions use such a scope. The first test builds the page and draft tables by
 * hand and has no catalogue; the second loads real files into a catalogue and has no page tables.
 * Together they also cover the parts that a source may lack.
 */
#include "src/site/scopes/page_scopes.h"

#include "src/asset/load_asset.h"
#include "src/asset/testing/image_bytes.h"
#include "src/files/testing/test_tree.h"
#include "src/markdown/passes/links.h"

#include <gtest/gtest.h>

namespace zarvo::site {
namespace {

// The parse result is dereferenced unchecked, so `tag` must be a valid locale tag.
bcp47::Locale locale(const char *tag) {
  return *bcp47::parse(tag);
}

TEST(SiteScopes, PageReferencesResolveToRenderedPagesAndNameExcludedDrafts) {
  const std::vector<files::PageId> ids{files::PageId(*files::make_logical_path("guide/intro")),
                                       files::PageId(*files::make_logical_path("notes"))};
  // The outputs follow the order of `ids`: the path belongs to guide/intro, and the null in second
  // place leaves notes loaded but without an output.
  auto index = std::make_shared<PageOutputIndex>();
  (*index)[locale("en")] = {{std::make_shared<const output::OutputPath>(
                                 output::validate_output_path("guide/intro/index.html").value()),
                             nullptr},
                            std::make_shared<const PagePositions>(ids)};
  (*index)[locale("fr")];
  auto drafts = std::make_shared<ExcludedDrafts>();
  (*drafts)[locale("en")].emplace(files::PageId(*files::make_logical_path("wip")),
                                  "content/en/wip.page");
  const SiteScopeSource source("/docs/", index, drafts);
  const auto scope = source.page_scope(locale("en"));
  // The URL is the base path followed by the output path text, with index.html kept.
  EXPECT_EQ(scope->resolve_page_reference("guide/intro", std::nullopt),
            "/docs/guide/intro/index.html");
  const auto draft = scope->resolve_page_reference("wip", std::nullopt);
  ASSERT_FALSE(draft.has_value());
  EXPECT_TRUE(draft.error().draft);
  // A loaded page without a template is no rendered page.
  const auto unrendered = scope->resolve_page_reference("notes", std::nullopt);
  ASSERT_FALSE(unrendered.has_value());
  EXPECT_FALSE(unrendered.error().draft);
  // The named locale wins over the scope's own. fr has an empty entry in the index, so a page that
  // resolves in en fails here, and not as a draft.
  const auto elsewhere = scope->resolve_page_reference("guide/intro", "fr");
  ASSERT_FALSE(elsewhere.has_value());
  EXPECT_FALSE(elsewhere.error().draft);
  // This source was built without a catalogue, so assets fail even though its page tables are
  // present.
  EXPECT_FALSE(source.asset_scope(locale("en"))->resolve_asset_reference("logo.svg", false));
}

// The scopes that Markdown preparation and rendering read answer "asset:"
// links, image sources and pictures from the catalogue, as the template
// functions do.
TEST(SiteScopes, AssetReferencesResolveThroughTheCatalogue) {
  files::testing::TempTree tree;
  auto catalog = std::make_shared<asset::AssetCatalog>();
  // ASSERT_TRUE returns from the lambda alone: a failed load marks the test as failed, but the
  // test body goes on.
  const auto add = [&](std::string_view id, asset::AssetOrigin origin, std::string bytes) {
    const std::string output(id);
    ASSERT_TRUE(asset::load_asset(*catalog, locale("en"), catalog->assets_by_locale[locale("en")],
                                  *files::parse_logical_path(id),
                                  *output::validate_output_path(output), tree.file(output, bytes),
                                  origin));
  };
  add("img/a.png", asset::AssetOrigin::PageLocal, asset::testing::png(3, 4));
  add("kit/doc/assets/k.css", asset::AssetOrigin::KitPrivate, "x");
  // The context's locale is left empty because each scope sets its own.
  const SiteScopeSource source(asset::AssetContext{"/docs/", nullptr, {}, catalog, nullptr},
                               nullptr, nullptr);
  const auto scope = source.asset_scope(locale("en"));
  const auto image = scope->resolve_asset_reference("img/a.png", false);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->url, "/docs/img/a.png");
  // The 3 by 4 size comes from the generated PNG bytes, not from anything the test passes to the
  // scope.
  EXPECT_EQ(image->dimensions, (markdown::Dimensions{3, 4}));
  EXPECT_TRUE(image->image);
  // A kit-private asset is refused when the flag is false and found when it is true; the id and
  // the scope are the same.
  EXPECT_FALSE(scope->resolve_asset_reference("kit/doc/assets/k.css", false));
  EXPECT_TRUE(scope->resolve_asset_reference("kit/doc/assets/k.css", true));
  // The assets were loaded for en alone, so the same id fails in the fr scope.
  EXPECT_FALSE(source.asset_scope(locale("fr"))->resolve_asset_reference("img/a.png", false));

  const markdown::SourceRange at{3, 9};
  EXPECT_EQ(markdown::rewrite_asset_link("asset:img/a.png", at, scope.get()), "/docs/img/a.png");
  // The prefix is matched with its case, so `Asset:` is an ordinary link and comes back unchanged,
  // as does an https link.
  EXPECT_EQ(markdown::rewrite_asset_link("Asset:img/a.png", at, scope.get()), "Asset:img/a.png");
  EXPECT_EQ(markdown::rewrite_asset_link("https://x.org/a", at, scope.get()), "https://x.org/a");
  // Without a scope even an `asset:` link is left as written instead of failing.
  EXPECT_EQ(markdown::rewrite_asset_link("asset:img/a.png", at, nullptr), "asset:img/a.png");
  const auto missing = markdown::rewrite_asset_link("asset:nope.png", at, scope.get());
  ASSERT_FALSE(missing);
  EXPECT_EQ(markdown::error_text(missing.error()),
            "could not resolve Markdown asset \"nope.png\": asset \"nope.png\" was not found");
  // The 54 characters end with the space after "be", so the test pins the start of the message and
  // not the wording of the id rule.
  const auto bare = markdown::rewrite_asset_link("asset:", at, scope.get());
  ASSERT_FALSE(bare);
  EXPECT_EQ(markdown::error_text(bare.error()).substr(0, 54),
            "could not resolve Markdown asset \"\": asset id must be ");
  // The scope has no page tables, yet the message is about the use as an image source, so it does
  // not come from the page lookup.
  const auto page = markdown::resolve_image_source_reference("page:guide", at, scope.get());
  ASSERT_FALSE(page);
  EXPECT_EQ(
      markdown::error_text(page.error()),
      "could not resolve Markdown page \"guide\": a page reference cannot be used as an image "
      "source");
}

} // namespace
} // namespace zarvo::site
