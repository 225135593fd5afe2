/*
 * Plans the pages to render for the resolved Series: one index page per locale and a paginated
 * listing for each of its Series. append_listing first works out all routes of a listing and then
 * makes one task per page, and the pages share that list of routes. plan_series_tasks collects the
 * tasks of all locales and sorts them at the end.
 */
#include "src/site/series/detail/series_tasks.h"

#include "src/site/basics/invariant.h"
#include "src/site/basics/model_basics.h"

#include <algorithm>

namespace zarvo::site::series {
namespace {

// Page `number` (from 2) of a listing whose first page is `routes[0]`:
// parent/page/<number>.html, appended to `routes`.
void series_pager_route(PaginationRoutes &routes, std::uint64_t number) {
  const std::string &first = routes.front()->text();
  const auto slash = first.rfind('/');
  if (slash == std::string::npos) {
    invariant_broken("Series listing has a parent");
  }
  // Cuts off the file name of the first page: "series/intro/index.html" gives
  // "series/intro/page/2.html" for page 2.
  const std::string route = first.substr(0, slash) + "/page/" + std::to_string(number) + ".html";
  routes.push_back(
      output::share_output_path(route_below("", route, "fixed Series pager path remains safe")));
}

// The index is a single page, so it has neither a Series ID nor pagination.
SeriesTask index_task(const bcp47::Locale &locale, const LocaleSeries &locale_series,
                      const config::SeriesConfig &config) {
  return {.output_path = output::share_output_path(locale_series.index_route),
          .template_name = config.index_template,
          .series_id = std::nullopt,
          .source_time = SourceTime{},
          .locale = locale,
          .source_code = config.source,
          .span = config.path_span,
          .pagination = nullptr,
          .in_sitemap = config.sitemap};
}

void append_listing(std::vector<SeriesTask> &tasks, const bcp47::Locale &locale,
                    const ResolvedSeries &series, const config::SeriesConfig &config) {
  const std::uint64_t count = listing_page_count(series.members.size(), config.per_page);
  // Shared by the pages of this listing, so the list is completed before the first task is made.
  auto routes = std::make_shared<PaginationRoutes>();
  routes->reserve(count);
  routes->push_back(output::share_output_path(series.route));
  // Page 1 keeps the Series' own route, so the pager routes start at 2. The route of page n then
  // stands at index n - 1.
  for (std::uint64_t number = 2; number <= count; ++number) {
    series_pager_route(*routes, number);
  }
  for (std::uint64_t number = 1; number <= count; ++number) {
    // The pagination's `collection` holds the Series ID here. The item count is that of the whole
    // Series, while `items` holds this page's share.
    auto page = std::make_shared<const PaginationPage>(
        PaginationPage{.collection = series.id,
                       .items = page_items(series.members, number, config.per_page),
                       .routes = routes,
                       .page_number = number,
                       .page_count = count,
                       .item_count = series.members.size(),
                       .per_page = config.per_page,
                       .window = 1});
    tasks.push_back({.output_path = (*routes)[number - 1],
                     .template_name = config.listing_template,
                     .series_id = series.id,
                     .source_time = SourceTime{},
                     .locale = locale,
                     .source_code = config.source,
                     .span = number == 1 ? config.path_span : config.per_page_span,
                     .pagination = std::move(page),
                     .in_sitemap = config.sitemap});
  }
}

} // namespace

namespace detail {

std::vector<SeriesTask> plan_series_tasks(const std::map<bcp47::Locale, LocaleSeries> &locales,
                                          const config::SeriesConfig &config) {
  std::vector<SeriesTask> tasks;
  for (const auto &[locale, locale_series] : locales) {
    tasks.push_back(index_task(locale, locale_series, config));
    for (const auto &[id, series] : locale_series.series) {
      append_listing(tasks, locale, series, config);
    }
  }
  // Compares the paths themselves and not the shared pointers, whose order would change from run
  // to run. The index task, added first for its locale, moves to wherever its path belongs.
  std::ranges::stable_sort(tasks, [](const SeriesTask &a, const SeriesTask &b) {
    if (a.locale != b.locale) {
      return a.locale < b.locale;
    }
    return *a.output_path < *b.output_path;
  });
  return tasks;
}

} // namespace detail
} // namespace zarvo::site::series
