// The Series of the site model: per locale the Series that have members
// there, each with its members in position order and its listing route,
// the locale's Series index page, every page's memberships, and the render
// tasks of all Series pages. Resolved once per build and shared read-only
// with rendering.
#pragma once

#include "src/config/locale_id.h"
#include "src/output/output_path.h"
#include "src/site/basics/model_basics.h"
#include "src/site/index/sibling_list.h"
#include "src/site/pagination/pagination_page.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zarvo::site::series {

// One membership of a page as the catalogue keeps it.
struct SeriesMembership {
  std::string series; // the Series ID
  std::uint64_t position = 1;
};

// One Series in one locale.
struct ResolvedSeries {
  std::string id;
  std::string title; // its title_key formatted for the locale
  std::optional<std::string> description;
  output::OutputPath route;                                         // the first listing page
  std::vector<files::PageId> members;                               // in position order
  std::map<files::PageId, std::uint64_t, PageIdOrder> member_index; // 0-based
};

struct LocaleSeries {
  std::string index_title;
  std::optional<std::string> index_description;
  output::OutputPath index_route;
  // Only the Series with a member in this locale, by ID bytes.
  std::map<std::string, ResolvedSeries> series;
  // Every page with a membership, with its memberships as declared.
  std::map<files::PageId, std::vector<SeriesMembership>, PageIdOrder> page_memberships;
};

// One Series page to render: a locale's index page (no Series ID) or a
// page of one Series' listing.
struct SeriesTask {
  // Never null; a listing page's is its entry of the listing's routes.
  output::SharedOutputPath output_path;
  files::TemplateName template_name;
  std::optional<std::string> series_id;
  SourceTime source_time; // set once page preparation is done
  bcp47::Locale locale;
  // Where the output claim points in zarvo.toml: the `path` value, or the
  // `per_page` value for a listing's later pages.
  diagnostics::SharedSource source_code;
  diagnostics::Span span;
  SharedPaginationPage pagination; // present on listing pages
  bool in_sitemap = true;
};

struct SeriesCatalog {
  std::vector<SeriesTask> tasks; // by locale, then output path
  // index_template, then listing_template; empty without [series].
  std::vector<TemplateReference> template_references;
  // One entry per locale of the page catalogue.
  std::map<bcp47::Locale, LocaleSeries> locales;
  std::set<std::string> configured_ids;
  bool configured = false; // [series] is present
};

// The locale's Series, or null when it has none.
const LocaleSeries *lookup_locale_series(const std::map<bcp47::Locale, LocaleSeries> &locales,
                                         const bcp47::Locale &locale);

} // namespace zarvo::site::series
