// The last step of the site model: the loaded pages moved into the form
// that rendering and templates read, with the output index made before
// page preparation and the drafts left out, handed on together.
#pragma once

#include "src/config/site_settings.h"
#include "src/site/basics/resolved_page.h"
#include "src/site/loader/page_catalog.h"
#include "src/site/model/translations.h"
#include "src/site/page/prepared_markdown.h"
#include "src/site/page/references.h"

#include <map>
#include <memory>
#include <string_view>

namespace zarvo::site {

// The three shared parts that the resolved page catalogue step gives.
struct ResolvedPages {
  std::shared_ptr<const ResolvedPageCatalog> catalog;
  std::shared_ptr<const PageOutputIndex> output_index;
  std::shared_ptr<const ExcludedDrafts> excluded_drafts;
};

// The output path of every loaded page that renders; the build makes it
// once, before page preparation checks the pages' links.
PageOutputIndex make_page_output_index(const std::map<bcp47::Locale, PageMap> &pages);

// The last step of the model: every loaded page moved into its render-time
// form, with absolute URLs (of the page and of its translations) when
// `origin` is set, its dates as RFC 3339 texts in UTC, and its prepared
// Markdown. Every locale of `pages` is in the catalogue, also without
// pages; `output_index` and `excluded_drafts` are handed through. Cannot
// fail.
ResolvedPages resolve_page_catalog(std::map<bcp47::Locale, PageMap> pages, PreparedPages prepared,
                                   PageTranslations translations,
                                   std::shared_ptr<const PageOutputIndex> output_index,
                                   std::shared_ptr<const ExcludedDrafts> excluded_drafts,
                                   const config::SiteOrigin *origin, std::string_view base_path);

} // namespace zarvo::site
