// Test support: page maps filled one page at a time.
#pragma once

#include "src/site/loader/page_catalog.h"

namespace zarvo::site::testing {

// Adds `page` to `pages` in its place and numbers the pages again.
inline void add_page(PageMap &pages, PageDefinition page) {
  pages.pages.push_back(std::move(page));
  pages = number_pages(std::move(pages.pages));
}

} // namespace zarvo::site::testing
