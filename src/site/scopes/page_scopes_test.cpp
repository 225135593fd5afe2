#include "src/site/scopes/page_scopes.h"

#include <gtest/gtest.h>

namespace zarvo::site {
namespace {

config::Locale locale(const char *tag) {
  return *config::parse_locale(tag);
}

TEST(SiteScopes, PageReferencesResolveToRenderedPagesAndNameExcludedDrafts) {
  const std::vector<files::PageId> ids{files::PageId(*files::make_logical_path("guide/intro")),
                                       files::PageId(*files::make_logical_path("notes"))};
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
  EXPECT_EQ(scope->resolve_page_reference("guide/intro", std::nullopt),
            "/docs/guide/intro/index.html");
  const auto draft = scope->resolve_page_reference("wip", std::nullopt);
  ASSERT_FALSE(draft.has_value());
  EXPECT_TRUE(draft.error().draft);
  // A loaded page without a template is no rendered page.
  const auto unrendered = scope->resolve_page_reference("notes", std::nullopt);
  ASSERT_FALSE(unrendered.has_value());
  EXPECT_FALSE(unrendered.error().draft);
  const auto elsewhere = scope->resolve_page_reference("guide/intro", "fr");
  ASSERT_FALSE(elsewhere.has_value());
  EXPECT_FALSE(elsewhere.error().draft);
  EXPECT_FALSE(source.asset_scope(locale("en"))->resolve_asset_reference("logo.svg", false));
}

} // namespace
} // namespace zarvo::site
