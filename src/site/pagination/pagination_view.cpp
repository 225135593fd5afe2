/*
 * Turns one planned listing page into the values that a template reads. build_pagination_view
 * copies the counts, makes the links from the shared route list through build_pagination_link, and
 * joins each member ID with its record and URLs. For the navigation, the page numbers to show are
 * first gathered in a set, then walked in order, with a gap wherever numbers are skipped.
 */
#include "src/site/pagination/pagination_view.h"

#include "src/site/basics/invariant.h"

#include <algorithm>
#include <limits>
#include <set>

namespace zarvo::site {
namespace {

// The result points into the catalogue behind `members`, so that catalogue must outlive the view.
PaginationMemberView member_view(const ListingPages &members, const files::PageId &id,
                                 const asset::UrlInputs &urls) {
  const std::optional<PageNumber> number =
      members.pages.numbers ? members.pages.numbers->find(id) : std::nullopt;
  // A page can have a number and still no output path, so both are checked before the path is
  // used.
  if (!number || !members.outputs.pages[*number]) {
    invariant_broken("collection members are validated as rendered pages");
  }
  // Members carry no absolute URL; without an origin none is made.
  asset::UrlForms forms = asset::url_forms({urls.base_path, nullptr, urls.root_prefix},
                                           members.outputs.pages[*number]->portable_text());
  return {&members.pages.pages[*number], std::move(forms.url), std::move(forms.relative_url)};
}

// Page 1, the pages within `window` of the current one, and the last page.
std::set<std::uint64_t> navigation_numbers(std::uint64_t current, std::uint64_t count,
                                           std::uint64_t window) {
  // The set sorts the numbers and drops repeats: page 5 of 10 with window 1 gives 1, 4, 5, 6, 10,
  // and a single page gives just 1.
  std::set<std::uint64_t> numbers{1, count};
  // The numbers are unsigned, so the subtraction is done only where it cannot wrap below zero.
  const std::uint64_t first = current > window ? current - window : 1;
  // A sum that would overflow is replaced by the largest value, which `count` then caps.
  const std::uint64_t last =
      std::min(count, window > std::numeric_limits<std::uint64_t>::max() - current
                          ? std::numeric_limits<std::uint64_t>::max()
                          : current + window);
  for (std::uint64_t number = first; number <= last; ++number) {
    numbers.insert(number);
  }
  return numbers;
}

std::vector<NavigationEntry> navigation(const PaginationPage &page, const asset::UrlInputs &urls) {
  std::vector<NavigationEntry> entries;
  // Zero is no page number; it means that nothing is listed yet and keeps a gap from coming first.
  std::uint64_t previous = 0;
  for (std::uint64_t number : navigation_numbers(page.page_number, page.page_count, page.window)) {
    // After 1, page 4 needs a gap since 4 > 2. A gap may also stand for one page, as between 1 and
    // 3.
    if (previous != 0 && number > previous + 1) {
      entries.emplace_back(NavigationGap{});
    }
    entries.emplace_back(build_pagination_link(*page.routes, page.page_number, number, urls));
    previous = number;
  }
  return entries;
}

} // namespace

PaginationLinkView build_pagination_link(const PaginationRoutes &routes, std::uint64_t current,
                                         std::uint64_t number, const asset::UrlInputs &urls) {
  // Page n is entry n - 1. `at` throws for a number past the list, and also for 0, which wraps to
  // a huge index.
  asset::UrlForms forms = url_forms(urls, routes.at(number - 1)->portable_text());
  return {.page_number = number,
          .url = std::move(forms.url),
          .relative_url = std::move(forms.relative_url),
          .current = number == current,
          .absolute_url = std::move(forms.absolute_url)};
}

PaginationView build_pagination_view(const PaginationPage &page, const ListingPages &members,
                                     const asset::UrlInputs &urls) {
  const PaginationRoutes &routes = *page.routes;
  const std::uint64_t number = page.page_number;
  // The first item number counts through the whole listing: page 3 at three a page starts at item
  // 7.
  PaginationView view{.collection = page.collection,
                      .pages = {},
                      .item_count = page.item_count,
                      .per_page = page.per_page,
                      .first_item_number =
                          page.item_count == 0 ? 0 : (number - 1) * page.per_page + 1,
                      .page_number = number,
                      .page_count = page.page_count,
                      .current = build_pagination_link(routes, number, number, urls),
                      .first = build_pagination_link(routes, number, 1, urls),
                      .last = build_pagination_link(routes, number, page.page_count, urls),
                      .prev = std::nullopt,
                      .next = std::nullopt,
                      .navigation = navigation(page, urls)};
  view.pages.reserve(page.items.size());
  for (const files::PageId &id : page.items) {
    view.pages.push_back(member_view(members, id, urls));
  }
  if (number >= 2) {
    view.prev = build_pagination_link(routes, number, number - 1, urls);
  }
  if (number < page.page_count) {
    view.next = build_pagination_link(routes, number, number + 1, urls);
  }
  return view;
}

} // namespace zarvo::site
