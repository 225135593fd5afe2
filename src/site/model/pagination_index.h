// The pagination index: every task that renders a page of a listing, by
// its locale and output path, for the template functions.
#pragma once

#include "src/site/pagination/page_task.h"
#include "src/site/series/series_catalog.h"
#include "src/site/taxonomy/taxonomy_task.h"

#include <span>

namespace zarvo::site {

PaginationIndex make_pagination_index(std::span<const PageTask> page_tasks,
                                      std::span<const taxonomy::TaxonomyTask> taxonomy_tasks,
                                      std::span<const series::SeriesTask> series_tasks);

} // namespace zarvo::site
