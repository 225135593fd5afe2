// One page of a paginated listing: a page listing of one collection, the
// listing of one taxonomy term, or the listing of one Series. Each page is
// made once, shared by its render task and the pagination index, and never
// changed.
#pragma once

#include "src/config/locale_id.h"
#include "src/files/logical_path.h"
#include "src/output/output_path.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zarvo::site {

// The output path of every page of a listing, page 1 first: the paths that
// the pages' tasks hold.
using PaginationRoutes = std::vector<output::SharedOutputPath>;

struct PaginationPage {
  // The listing's key: the collection of a page listing, the source
  // collection of a term listing, the Series ID of a Series listing.
  std::string collection;
  std::vector<files::PageId> items; // this page's members, in listing order
  // All pages of one listing share the one list.
  std::shared_ptr<const PaginationRoutes> routes;
  std::uint64_t page_number = 1; // from 1
  std::uint64_t page_count = 1;  // at least 1
  std::uint64_t item_count = 0;  // members of the whole listing
  std::uint64_t per_page = 1;
  std::uint64_t window = 1; // navigation pages on each side of the current one
};

using SharedPaginationPage = std::shared_ptr<const PaginationPage>;

// Every task's pagination page by the task's locale and output path text.
// The text is a view of the page's own entry in its routes, which the page
// keeps alive as long as the index holds it.
using PaginationIndex = std::map<std::pair<bcp47::Locale, std::string_view>, SharedPaginationPage>;

// The page count of a listing of `items` members, `per_page` on each page:
// at least 1, so that a listing without members still renders.
std::uint64_t listing_page_count(std::uint64_t items, std::uint64_t per_page);

// The members of page `number` (from 1): from (number - 1) x per_page up
// to, not including, min(number x per_page, members).
std::vector<files::PageId> page_items(const std::vector<files::PageId> &members,
                                      std::uint64_t number, std::uint64_t per_page);

} // namespace zarvo::site
