/*
 * Builds what templates read about Series from the resolved catalogue. Each public builder first
 * looks up its locale or page and returns none or an empty list when there is no entry; then it
 * copies the texts and derives the URLs from the catalogue's routes and the caller's URL inputs.
 * Membership views join two records: the position a page declares, and the place it has among the
 * ordered members.
 */
#include "src/site/series/series_views.h"

#include "src/site/basics/invariant.h"
#include "src/site/collection/collation.h"

#include <algorithm>

namespace zarvo::site::series {
namespace {

SeriesSummaryView summary_of(const ResolvedSeries &series, const asset::UrlInputs &urls) {
  asset::UrlForms forms = url_forms(urls, series.route.portable_text());
  return {.id = series.id,
          .title = series.title,
          .description = series.description,
          .count = series.members.size(),
          .url = std::move(forms.url),
          .absolute_url = std::move(forms.absolute_url),
          .relative_url = std::move(forms.relative_url)};
}

// Titles in the locale's collation (bytes where it finds them equal), then
// IDs by their bytes.
void sort_summaries(std::vector<SeriesSummaryView> &summaries, const bcp47::Locale &locale) {
  const LocaleCollator collator(locale);
  std::ranges::stable_sort(summaries, [&](const SeriesSummaryView &a, const SeriesSummaryView &b) {
    // Two Series both titled "apple" with IDs b and a come out as a, b. IDs are unique within a
    // locale, so no two summaries tie on both keys.
    const std::strong_ordering titles = collator.compare(a.title, b.title);
    return titles != 0 ? titles < 0 : a.id < b.id;
  });
}

std::optional<PageLinkView> neighbour(const bcp47::Locale &locale, const ResolvedSeries &series,
                                      std::size_t index, const MemberLinkInputs &links,
                                      const asset::UrlInputs &urls) {
  // An index equal to the member count ends up here, which is how the last member comes to have no
  // next link.
  if (index >= series.members.size()) {
    return std::nullopt;
  }
  return member_page_link(locale, series.members[index], links.pages, links.outputs, urls);
}

SeriesMembershipView membership_view(const ResolvedSeries &series,
                                     const SeriesMembership &membership,
                                     const bcp47::Locale &locale, const files::PageId &page,
                                     const MemberLinkInputs &links, const asset::UrlInputs &urls) {
  // The index map gives the page's place without a scan of the members. Resolution has to enter
  // every page with a membership here as well, so a miss means the catalogue contradicts itself
  // and is not treated as an absent page.
  const auto found = series.member_index.find(page);
  if (found == series.member_index.end()) {
    invariant_broken("resolved Series membership has an ordered member");
  }
  const std::size_t index = found->second;
  asset::UrlForms forms = url_forms(urls, series.route.portable_text());
  // `position` is the declared value, while `number` counts places: in a Series of a, b, c where b
  // declares 20, b has index 1, so it is number 2 of 3 with a before and c after it. The first
  // member is handled apart because index - 1 would wrap around in an unsigned type.
  return {.id = series.id,
          .title = series.title,
          .description = series.description,
          .position = membership.position,
          .number = index + 1,
          .total = series.members.size(),
          .url = std::move(forms.url),
          .absolute_url = std::move(forms.absolute_url),
          .relative_url = std::move(forms.relative_url),
          .prev = index == 0 ? std::nullopt : neighbour(locale, series, index - 1, links, urls),
          .next = neighbour(locale, series, index + 1, links, urls)};
}

} // namespace

std::optional<SeriesView> build_series_view(const std::map<bcp47::Locale, LocaleSeries> &locales,
                                            const bcp47::Locale &locale, std::string_view id,
                                            const asset::UrlInputs &urls) {
  const LocaleSeries *locale_series = lookup_locale_series(locales, locale);
  if (!locale_series) {
    return std::nullopt;
  }
  // The map compares std::string keys only, so the view is copied into a string for the lookup.
  const auto found = locale_series->series.find(std::string(id));
  if (found == locale_series->series.end()) {
    return std::nullopt;
  }
  const ResolvedSeries &series = found->second;
  asset::UrlForms forms = url_forms(urls, series.route.portable_text());
  // A single Series fills `page_ids` and leaves `series` empty; the index view does the reverse.
  SeriesView view{.id = series.id,
                  .title = series.title,
                  .description = series.description,
                  .count = series.members.size(),
                  .url = std::move(forms.url),
                  .absolute_url = std::move(forms.absolute_url),
                  .relative_url = std::move(forms.relative_url),
                  .series = {},
                  .page_ids = {}};
  // Members are already in position order, so the IDs are listed as they stand.
  for (const files::PageId &member : series.members) {
    view.page_ids.push_back(member.spelling());
  }
  return view;
}

std::optional<SeriesView> build_series_views(const std::map<bcp47::Locale, LocaleSeries> &locales,
                                             const bcp47::Locale &locale,
                                             const asset::UrlInputs &urls) {
  const LocaleSeries *locale_series = lookup_locale_series(locales, locale);
  // None stands for a locale that is missing from the map. A locale that is present but has no
  // Series still gets an index view, with a count of 0.
  if (!locale_series) {
    return std::nullopt;
  }
  std::vector<SeriesSummaryView> summaries;
  for (const auto &[id, series] : locale_series->series) {
    summaries.push_back(summary_of(series, urls));
  }
  // The map yields the Series by ID, so the title order has to be made here.
  sort_summaries(summaries, locale);
  asset::UrlForms forms = url_forms(urls, locale_series->index_route.portable_text());
  // The size is taken before `summaries` is moved into the view.
  const std::size_t count = summaries.size();
  return SeriesView{.id = "index",
                    .title = locale_series->index_title,
                    .description = locale_series->index_description,
                    .count = count,
                    .url = std::move(forms.url),
                    .absolute_url = std::move(forms.absolute_url),
                    .relative_url = std::move(forms.relative_url),
                    .series = std::move(summaries),
                    .page_ids = {}};
}

std::vector<SeriesMembershipView> build_series_member_views(const LocaleSeries &locale_series,
                                                            const bcp47::Locale &locale,
                                                            const files::PageId &page,
                                                            const MemberLinkInputs &links,
                                                            const asset::UrlInputs &urls) {
  std::vector<SeriesMembershipView> views;
  const auto memberships = locale_series.page_memberships.find(page);
  if (memberships == locale_series.page_memberships.end()) {
    return views;
  }
  // The page's own order is kept: memberships declared as b, then a give views in that order,
  // whatever their positions.
  for (const SeriesMembership &membership : memberships->second) {
    // The lookup relies on every membership naming a Series of this same locale; the page itself
    // is a member, so that Series has an entry.
    const ResolvedSeries &series = entry_of(locale_series.series, membership.series);
    views.push_back(membership_view(series, membership, locale, page, links, urls));
  }
  return views;
}

} // namespace zarvo::site::series
