#include "src/site/model/pagination_index.h"

#include "src/site/basics/invariant.h"

namespace zarvo::site {
namespace {

// The key views the text of the page's own route, which the page keeps
// alive for as long as the index holds it.
void add(PaginationIndex &index, const bcp47::Locale &locale, const output::SharedOutputPath &path,
         const SharedPaginationPage &page) {
  if (!page) {
    return;
  }
  const output::SharedOutputPath &route = page->routes->at(page->page_number - 1);
  if (route != path) {
    invariant_broken("a listing page's task holds its route");
  }
  index.emplace(std::pair(locale, std::string_view(route->text())), page);
}

} // namespace

PaginationIndex make_pagination_index(std::span<const PageTask> page_tasks,
                                      std::span<const taxonomy::TaxonomyTask> taxonomy_tasks,
                                      std::span<const series::SeriesTask> series_tasks) {
  PaginationIndex index;
  for (const PageTask &task : page_tasks) {
    add(index, task.task.locale, task.task.output_path, task.pagination);
  }
  for (const taxonomy::TaxonomyTask &task : taxonomy_tasks) {
    add(index, task.locale, task.output_path, task.pagination);
  }
  for (const series::SeriesTask &task : series_tasks) {
    add(index, task.locale, task.output_path, task.pagination);
  }
  return index;
}

} // namespace zarvo::site
