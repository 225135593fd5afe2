// The PageCatalog: what content loading hands to the site model, which
// takes it over whole.
#pragma once

#include "src/config/locale_id.h"
#include "src/files/path_set.h"
#include "src/files/walk.h"
#include "src/site/index/page_positions.h"
#include "src/site/index/sibling_list.h"
#include "src/site/page/page_definition.h"
#include "src/site/page/references.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <vector>

namespace zarvo::site {

// Loaded pages in a list that frees its storage from the front as pages are
// taken off it: resolving the page catalogue takes them off one by one, so
// that the loaded and the resolved form of a large site are never held
// whole at once. Growing, the list never moves the pages it holds.
using LoadedPageList = std::deque<PageDefinition>;
// One locale's loaded pages, without their render tasks and claimed files,
// in page ID order: a page's number is its place here.
using PageMap = NumberedPages<PageDefinition, LoadedPageList>;
// `pages` sorted into page ID order and numbered by their places. The
// order is found on indices and then applied in place, so that each page, a
// large record, moves about once and no second list of them is made.
inline PageMap number_pages(LoadedPageList pages) {
  std::vector<std::size_t> order(pages.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::ranges::sort(order, {}, [&pages](std::size_t index) -> const std::string & {
    return pages[index].page_id.spelling();
  });
  // Place i takes the page at order[i]: follow each cycle of the order once.
  for (std::size_t start = 0; start < order.size(); ++start) {
    if (order[start] == start) {
      continue;
    }
    PageDefinition held = std::move(pages[start]);
    std::size_t place = start;
    while (order[place] != start) {
      const std::size_t from = order[place];
      pages[place] = std::move(pages[from]);
      order[place] = place;
      place = from;
    }
    pages[place] = std::move(held);
    order[place] = place;
  }
  std::vector<files::PageId> ids;
  ids.reserve(pages.size());
  for (const PageDefinition &page : pages) {
    ids.push_back(page.page_id);
  }
  auto numbers = std::make_shared<const PagePositions>(ids);
  return {std::move(pages), std::move(numbers)};
}

// One locale's folders (by spelling, "" for the locale folder) with the
// ordered rendered pages in each.
using SiblingLists = std::map<std::string, SiblingList>;

struct PageCatalog {
  // The render tasks of every locale's pages, by locale, then page ID.
  std::vector<PageRenderTask> page_tasks;
  std::filesystem::path assets_path;            // content/assets, whether or not it exists
  std::vector<files::WalkEntry> assets_listing; // its walk, the folder first; empty without it
  std::map<bcp47::Locale, PageMap> pages;
  // The drafts a build without drafts leaves out, with their page files as
  // diagnostics name them.
  ExcludedDrafts excluded_drafts;
  std::map<bcp47::Locale, SiblingLists> sibling_lists;
  // Each locale's walk of its folder, the folder first.
  std::map<bcp47::Locale, std::vector<files::WalkEntry>> locale_listings;
  // The declared content and renderer source files of every page, drafts
  // left out of the build included: they are not published as assets.
  files::PathSet claimed_files;
};

} // namespace zarvo::site
