/*
 * Wraps a render task as a page task and defines the order in which page tasks are sorted.
 */
#include "src/site/pagination/page_task.h"

namespace zarvo::site {

PageTask make_page_task(PageRenderTask task) {
  // Copied first, because the task is moved from in the return below.
  const diagnostics::Span span = task.suffix_span;
  return {std::move(task), span, nullptr};
}

bool page_task_before(const PageTask &a, const PageTask &b) {
  if (a.task.locale != b.task.locale) {
    return a.task.locale < b.task.locale;
  }
  if (a.task.page_id != b.task.page_id) {
    return a.task.page_id < b.task.page_id;
  }
  // Reached by the pages of one listing, which share locale and page ID.
  return *a.task.output_path < *b.task.output_path;
}

} // namespace zarvo::site
