// The pages of one locale: every page file loaded (or, for a draft that the
// build leaves out, recorded), then the sibling lists of its folders.
#pragma once

#include "src/files/path_set.h"
#include "src/site/loader/content_load_inputs.h"
#include "src/site/loader/locale_content.h"
#include "src/site/loader/page_catalog.h"

#include <expected>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

namespace zarvo::site {

struct LocalePages {
  PageMap pages;
  std::map<files::PageId, std::filesystem::path, PageIdOrder> excluded_drafts;
  files::PathSet claimed_files;
  std::vector<PageRenderTask> tasks; // in load order
  bool draft_uses_margin_footnotes = false;
};

// Pass D over the locale's page files in walk order: the first reading of
// each (text, TOML, renderer sources, `draft`, a draft's claimed files),
// then the page loader for every page the build loads. The first failure
// ends it.
std::expected<LocalePages, errors::SiteError> load_locale_pages(const ContentLoadInputs &inputs,
                                                                const LocaleContent &locale);

// Pass E: the rendered pages that take part in sibling ordering, by
// folder, each list in index-children order.
SiblingLists build_sibling_lists(const PageMap &pages);

} // namespace zarvo::site
