#include "src/site/model/pagination_index.h"

namespace zarvo::site {
namespace {

void add(PaginationIndex &index, const config::Locale &locale, const output::OutputPath &path,
         const SharedPaginationPage &page) {
  if (page) {
    index.emplace(std::pair(locale, path.text()), page);
  }
}

} // namespace

PaginationIndex make_pagination_index(std::span<const PageTask> page_tasks,
                                      std::span<const taxonomy::TaxonomyTask> taxonomy_tasks,
                                      std::span<const series::SeriesTask> series_tasks) {
  PaginationIndex index;
  for (const PageTask &task : page_tasks) {
    add(index, task.task.locale, *task.task.output_path, task.pagination);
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
