/*
 * Plans the pages of each listing. plan_page_listings first records the source time of every task,
 * then finds each listing's settings and collection, derives its routes and hands them to
 * plan_listing. That function turns the loaded task into page 1 and collects copies of it for the
 * later pages. These are appended after the loop, and the whole list is sorted again. Lookups that
 * loading should have made certain end in invariant_broken when they fail.
 */
#include "src/site/pagination/plan_listings.h"

#include "src/site/basics/invariant.h"

#include <algorithm>
#include <string>

namespace zarvo::site {
namespace {

using Routes = std::shared_ptr<const PaginationRoutes>;

// Borrows the settings and members, so it must not outlive the page map and the collections that
// hold them.
struct Listing {
  const PagePagination &settings;
  const std::vector<files::PageId> &members;
  Routes routes;
};

// Page 1 is the listing's own path; every later page's path is made here
// once, for its task and the routes both.
Routes listing_routes(const PageTask &listing, const PagePagination &settings,
                      std::uint64_t count) {
  auto routes = std::make_shared<PaginationRoutes>();
  routes->reserve(count);
  // Shares the task's pointer rather than its text, so page 1 and its task hold the same path
  // object. Page n then stands at entry n - 1.
  routes->push_back(listing.task.output_path);
  for (std::uint64_t number = 2; number <= count; ++number) {
    routes->push_back(output::share_output_path(derive_pagination_route(
        listing.task.page_id, *listing.task.output_path, settings.segment, number)));
  }
  return routes;
}

// The page count is the length of the route list, so the two cannot disagree.
SharedPaginationPage listing_page(const Listing &listing, std::uint64_t number) {
  const std::uint64_t per_page = listing.settings.per_page;
  return std::make_shared<const PaginationPage>(
      PaginationPage{.collection = listing.settings.collection,
                     .items = page_items(listing.members, number, per_page),
                     .routes = listing.routes,
                     .page_number = number,
                     .page_count = listing.routes->size(),
                     .item_count = listing.members.size(),
                     .per_page = per_page,
                     .window = listing.settings.window});
}

// Page 1 and the source time of `task`; the tasks of its later pages go to
// `later`.
void plan_listing(PageTask &task, const Listing &listing, const PageSourceTimes &times,
                  std::vector<PageTask> &later) {
  const MemberSourceTimes members =
      newest_member_source_time(times, task.task.locale, listing.members);
  if (!members.complete) {
    invariant_broken("collection members have a source time");
  }
  // The time must be raised before the loop below, whose copies of the task take it over.
  raise_time(task.task.source_time, members.newest);
  task.pagination = listing_page(listing, 1);
  for (std::uint64_t number = 2; number <= listing.routes->size(); ++number) {
    // The copy starts with page 1's path, span and pagination; all three are replaced before it is
    // stored.
    PageTask page = task;
    page.task.output_path = (*listing.routes)[number - 1];
    page.span = listing.settings.span;
    page.pagination = listing_page(listing, number);
    later.push_back(std::move(page));
  }
}

} // namespace

PageSourceTimes make_page_source_times(const std::vector<PageTask> &tasks,
                                       const std::map<bcp47::Locale, PageMap> &pages) {
  // Each locale gets one slot per page, empty at first and filled from the tasks. The position
  // table is shared with the page map, so the same page number is valid in both.
  PageSourceTimes times;
  for (const auto &[locale, map] : pages) {
    times.emplace(locale,
                  NumberedPages<std::optional<SourceTime>>{
                      std::vector<std::optional<SourceTime>>(map.pages.size()), map.numbers});
  }
  for (const PageTask &task : tasks) {
    const PageMap &map = entry_of(pages, task.task.locale);
    const std::optional<PageNumber> number = map.numbers->find(task.task.page_id);
    if (!number) {
      invariant_broken("tasks refer to loaded pages");
    }
    entry_of(times, task.task.locale).pages[*number] = task.task.source_time;
  }
  return times;
}

output::OutputPath derive_pagination_route(const files::PageId &id,
                                           const output::OutputPath &output,
                                           std::string_view segment, std::uint64_t number) {
  const std::vector<std::string_view> components = output.components();
  const std::string_view name = components.back();
  // The last dot splits the name: `a.b.html` has the stem `a.b` and the suffix `.html`.
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) {
    invariant_broken("rendered page outputs always have a validated suffix");
  }
  std::string route;
  for (std::size_t i = 0; i + 1 < components.size(); ++i) {
    route.append(components[i]).push_back('/');
  }
  // An index page already stands for its directory, so `blog/index.html` leads to
  // `blog/page/2.html`, while `news.html` must first become the directory `news/`.
  if (!id.is_index()) {
    // A name that begins with its only dot has no stem, so the whole name serves as the directory
    // instead of an empty component.
    route.append(dot == 0 ? name : name.substr(0, dot)).push_back('/');
  }
  route.append(segment).push_back('/');
  route += std::to_string(number);
  route.append(name.substr(dot));
  auto path = output::validate_output_path(std::move(route));
  if (!path) {
    invariant_broken("pagination routes derive from validated output and segment components");
  }
  return std::move(*path);
}

void plan_page_listings(std::vector<PageTask> &tasks, const std::map<bcp47::Locale, PageMap> &pages,
                        const ResolvedCollections &collections) {
  // Taken before any listing is planned, so the times are those from loading. A listing that is
  // itself a member of another one counts with its own time, whatever the order of the loop.
  const PageSourceTimes times = make_page_source_times(tasks, pages);
  // Kept apart during the loop, because growing `tasks` could move its elements and invalidate the
  // loop's iterators and references.
  std::vector<PageTask> later;
  for (PageTask &task : tasks) {
    const PageDefinition &page = entry_of(entry_of(pages, task.task.locale), task.task.page_id);
    if (!page.pagination) {
      continue;
    }
    const PagePagination &settings = *page.pagination;
    const ResolvedCollection &collection =
        entry_of(entry_of(collections, task.task.locale), settings.collection);
    const std::uint64_t count = listing_page_count(collection.members.size(), settings.per_page);
    plan_listing(task, {settings, collection.members, listing_routes(task, settings, count)}, times,
                 later);
  }
  // The tasks stay until rendering ends: room for exactly them, not for the
  // doubling growth of appending.
  tasks.reserve(tasks.size() + later.size());
  std::move(later.begin(), later.end(), std::back_inserter(tasks));
  // Appending broke the order; sorting brings each later page next to the other pages of its
  // listing.
  std::ranges::stable_sort(tasks, page_task_before);
}

} // namespace zarvo::site
