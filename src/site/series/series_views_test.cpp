/*
 * Checks the view builders on a catalogue put together by hand, without running the resolver. The
 * fixture holds one locale with three Series, and four pages whose titles and outputs feed the
 * neighbour links. The tests vary the URL inputs to cover a base path, a site origin and a
 * relative prefix, and the case without an origin.
 */
#include "src/site/series/series_views.h"

#include "src/site/basics/resolved_page.h"
#include "src/site/index/testing/numbered_pages.h"

#include <gtest/gtest.h>

namespace zarvo::site::series {
namespace {

// `spelling` has to be a valid logical path, because the parse result is dereferenced directly.
files::PageId id(const char *spelling) {
  return files::PageId(*files::parse_logical_path(spelling));
}

output::OutputPath path(std::string text) {
  return *output::validate_output_path(std::move(text));
}

ResolvedSeries series(const char *series_id, const char *title, std::vector<const char *> members) {
  ResolvedSeries resolved{series_id,    title,
                          std::nullopt, path(std::string("series/") + series_id + "/index.html"),
                          {},           {}};
  for (const char *member : members) {
    // The index is read before the member is appended, so the first one gets 0, as the catalogue's
    // 0-based index requires.
    resolved.member_index.emplace(id(member), resolved.members.size());
    resolved.members.push_back(id(member));
  }
  return resolved;
}

class SeriesViews : public ::testing::Test {
protected:
  SeriesViews() {
    LocaleSeries &locale_series =
        locales_.emplace(en_, LocaleSeries{"All", std::nullopt, path("series/index.html"), {}, {}})
            .first->second;
    // The two equal titles force the tie-break by ID. "Zebra" tells collation from byte order, in
    // which a capital Z would come before "apple".
    for (ResolvedSeries s : {series("zeta", "Zebra", {"z"}), series("b", "apple", {"a", "b", "c"}),
                             series("a", "apple", {"b"})}) {
      locale_series.series.emplace(s.id, std::move(s));
    }
    // Neither the IDs nor the positions are ascending here, so a builder that sorted by either
    // would change the order. Only page b gets an entry, though a, c and z are members too.
    locale_series.page_memberships[id("b")] = {{"b", 20}, {"a", 5}};
    std::vector<std::pair<files::PageId, ResolvedPage>> pages;
    std::vector<std::pair<files::PageId, output::SharedOutputPath>> outputs;
    for (const char *page : {"a", "b", "c", "z"}) {
      pages.emplace_back(id(page), ResolvedPage{.id = id(page), .title = std::string("T ") + page});
      outputs.emplace_back(
          id(page), std::make_shared<const output::OutputPath>(path(std::string(page) + ".html")));
    }
    catalog_[en_] = site::testing::numbered_pages<ResolvedPage, ResolvedPageList>(std::move(pages));
    outputs_ = site::testing::numbered_pages(std::move(outputs));
  }

  const bcp47::Locale en_ = *bcp47::parse("en");
  std::map<bcp47::Locale, LocaleSeries> locales_;
  ResolvedPageCatalog catalog_;
  PageOutputs outputs_;
};

TEST_F(SeriesViews, TheIndexListsSeriesByCollatedTitleThenId) {
  // Base path, origin and relative prefix are all set, so the three URL forms of one route differ
  // and a mix-up between them would show.
  const config::SiteOrigin origin{{}, "https://example.org/"};
  const auto view = build_series_views(locales_, en_, {"/docs/", &origin, "../"});
  ASSERT_TRUE(view);
  EXPECT_EQ(view->id, "index");
  EXPECT_EQ(view->count, 3u);
  std::vector<std::string> ids;
  for (const SeriesSummaryView &summary : view->series) {
    ids.push_back(summary.id);
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"a", "b", "zeta"}));
  EXPECT_EQ(view->series[1].url, "/docs/series/b/index.html");
  EXPECT_EQ(view->series[1].relative_url, "../series/b/index.html");
  EXPECT_EQ(view->series[1].absolute_url, "https://example.org/docs/series/b/index.html");
  // de is not in the map at all, which gives none and not an empty index.
  EXPECT_FALSE(build_series_views(locales_, *bcp47::parse("de"), {"/", nullptr}));
}

TEST_F(SeriesViews, OneSeriesListsItsMembersAndNothingWithoutMembers) {
  const auto view = build_series_view(locales_, en_, "b", {"/", nullptr});
  ASSERT_TRUE(view);
  EXPECT_EQ(view->page_ids, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(view->count, 3u);
  // Without an origin there is no absolute URL to build, so the field stays empty.
  EXPECT_FALSE(view->absolute_url);
  EXPECT_FALSE(build_series_view(locales_, en_, "missing", {"/", nullptr}));
}

TEST_F(SeriesViews, MembershipsInDeclarationOrderWithTheirNeighbours) {
  const CatalogPageLookup lookup(catalog_);
  const MemberLinkInputs links{lookup, outputs_};
  const auto views =
      build_series_member_views(locales_.at(en_), en_, id("b"), links, {"/", nullptr, "./"});
  // Page b is the middle member of Series b, so it has both neighbours, but the sole member of
  // Series a, so there it has neither.
  ASSERT_EQ(views.size(), 2u);
  EXPECT_EQ(views[0].id, "b");
  // The declared 20 is passed through as it is, while the place among the three members is 2.
  EXPECT_EQ(views[0].position, 20u);
  EXPECT_EQ(views[0].number, 2u);
  EXPECT_EQ(views[0].total, 3u);
  EXPECT_EQ(views[0].prev->id.spelling(), "a");
  EXPECT_EQ(views[0].next->url, "/c.html");
  EXPECT_EQ(views[1].id, "a");
  EXPECT_EQ(views[1].number, 1u);
  EXPECT_FALSE(views[1].prev);
  EXPECT_FALSE(views[1].next);
  // z is a member of zeta but has no entry among the page memberships; the builder goes by that
  // map alone and returns an empty list.
  EXPECT_TRUE(
      build_series_member_views(locales_.at(en_), en_, id("z"), links, {"/", nullptr}).empty());
}

// A neighbour link is the neighbour page's own URL: the base path is kept in
// every form, the absolute one included.
TEST_F(SeriesViews, NeighbourLinksKeepTheBasePath) {
  const config::SiteOrigin origin{{}, "https://example.org/"};
  const CatalogPageLookup lookup(catalog_);
  const asset::UrlInputs urls{"/docs/", &origin, "../"};
  const auto views =
      build_series_member_views(locales_.at(en_), en_, id("b"), {lookup, outputs_}, urls);
  ASSERT_EQ(views.size(), 2u);
  const PageLinkView &next = *views[0].next;
  EXPECT_EQ(next.url, "/docs/c.html");
  EXPECT_EQ(next.relative_url, "../c.html");
  EXPECT_EQ(next.absolute_url, "https://example.org/docs/c.html");
  // Building the URL straight from origin, base path and output path has to give the same text as
  // the link.
  EXPECT_EQ(next.absolute_url, asset::absolute_url(origin, "/docs/", "c.html"));
  EXPECT_EQ(views[0].prev->absolute_url, "https://example.org/docs/a.html");
}

} // namespace
} // namespace zarvo::site::series
