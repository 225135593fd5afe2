// Page listings: a page whose definition has a `pagination` table splits
// the members of one collection of its locale into pages of `per_page`.
// Page 1 is the listing page itself; every later page gets a task of its
// own at a route derived from the listing's output path and the segment.
#pragma once

#include "src/site/basics/model_basics.h"
#include "src/site/collection/resolved_collection.h"
#include "src/site/loader/page_catalog.h"
#include "src/site/pagination/page_task.h"

#include <cstdint>
#include <vector>

namespace zarvo::site {

// The source time of every page task by its locale and page number.
PageSourceTimes make_page_source_times(const std::vector<PageTask> &tasks,
                                       const std::map<bcp47::Locale, PageMap> &pages);

// The output path of page `number` (from 2) of the listing `id` written at
// `output`: blog/index.html (an index page) gives blog/<segment>/2.html,
// news.html gives news/<segment>/2.html.
output::OutputPath derive_pagination_route(const files::PageId &id,
                                           const output::OutputPath &output,
                                           std::string_view segment, std::uint64_t number);

// Plans every listing among `tasks` (one task per loaded page, in task
// order): gives each listing its page 1, raises its source time to its
// members', appends the tasks of its later pages, and sorts all tasks into
// task order. Cannot fail for pages that passed loading.
void plan_page_listings(std::vector<PageTask> &tasks, const std::map<bcp47::Locale, PageMap> &pages,
                        const ResolvedCollections &collections);

} // namespace zarvo::site
