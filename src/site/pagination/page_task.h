// The render task of one page of the site: a loaded page, or one of the
// later pages of a page listing. The loader plans the page; the site model
// adds where an output collision points and the pagination page.
#pragma once

#include "src/site/page/page_definition.h"
#include "src/site/pagination/pagination_page.h"

namespace zarvo::site {

struct PageTask {
  // Its template, output path, locale, page file, source time, lastmod and
  // sitemap flag; a later page of a listing copies its listing's and has its
  // own output path.
  PageRenderTask task;
  // The place in the page file that an output collision points at: the
  // suffix setting for a page, the pagination table for a listing's later
  // pages.
  diagnostics::Span span;
  SharedPaginationPage pagination; // absent on a page that is no listing
};

// The task of a loaded page, without pagination.
PageTask make_page_task(PageRenderTask task);

// Task order: by locale, then page ID spelling, then output path compared
// component by component (page/10.html before page/2.html).
bool page_task_before(const PageTask &a, const PageTask &b);

} // namespace zarvo::site
