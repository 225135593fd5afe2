// What templates see of Series: one Series with its members, a locale's
// Series index with every Series of the locale, and where a page stands in
// each Series it joins. Built at render time from the read-only site
// model; every builder only reads.
#pragma once

#include "src/asset/site_urls.h"
#include "src/site/index/page_link.h"
#include "src/site/series/series_catalog.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zarvo::site::series {

// One Series inside the index view.
struct SeriesSummaryView {
  std::string id;
  std::string title;
  std::optional<std::string> description;
  std::uint64_t count = 0; // its member pages
  std::string url;
  std::optional<std::string> absolute_url;
  std::string relative_url;
};

// One Series (a listing page), or the Series index of a locale (id "index").
struct SeriesView {
  std::string id;
  std::string title;
  std::optional<std::string> description;
  std::uint64_t count = 0; // member pages of a Series; Series of an index
  std::optional<std::string> url;
  std::optional<std::string> absolute_url;
  std::optional<std::string> relative_url;
  std::vector<SeriesSummaryView> series; // the index's Series; omitted when empty
  std::vector<std::string> page_ids;     // a Series' members; omitted when empty
};

// One Series membership of a page.
struct SeriesMembershipView {
  std::string id;
  std::string title;
  std::optional<std::string> description;
  std::uint64_t position = 1; // as the page declares it
  std::uint64_t number = 1;   // the page's place among the members, from 1
  std::uint64_t total = 0;
  std::string url;
  std::optional<std::string> absolute_url;
  std::string relative_url;
  std::optional<PageLinkView> prev;
  std::optional<PageLinkView> next;
};

// The view of Series `id` in `locale`; none when the locale has no Series
// or the Series no member there.
std::optional<SeriesView> build_series_view(const std::map<bcp47::Locale, LocaleSeries> &locales,
                                            const bcp47::Locale &locale, std::string_view id,
                                            const asset::UrlInputs &urls);

// The Series index view of `locale`, its Series ordered by title in the
// locale's collation, then by ID; none when the locale has no Series.
std::optional<SeriesView> build_series_views(const std::map<bcp47::Locale, LocaleSeries> &locales,
                                             const bcp47::Locale &locale,
                                             const asset::UrlInputs &urls);

// What the neighbour links of membership views are made of.
struct MemberLinkInputs {
  const ResolvedPageLookup &pages;
  const PageOutputs &outputs; // the locale's page output paths
};

// The membership views of page `page`, one per membership in the order the
// page declares them; empty when it joins no Series.
std::vector<SeriesMembershipView> build_series_member_views(const LocaleSeries &locale_series,
                                                            const bcp47::Locale &locale,
                                                            const files::PageId &page,
                                                            const MemberLinkInputs &links,
                                                            const asset::UrlInputs &urls);

} // namespace zarvo::site::series
