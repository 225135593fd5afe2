// The render context: the one map of variables that a task's template
// starts with. Its keys are the same for every task kind; a key that does
// not apply holds none, except `kit`, left out without a kit. The hidden map
// `__zarvo_runtime` tells the site functions which task they serve.
#pragma once

#include "src/site/basics/resolved_page.h"
#include "src/site/pagination/pagination_view.h"
#include "src/site/series/series_views.h"
#include "src/site/taxonomy/taxonomy_views.h"
#include "src/template/runtime/values/page_records.h"
#include "vexa/include/value/value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zarvo::templates {

// Which task a render serves, as the site functions read it.
struct RenderRuntime {
  std::string locale;                 // the canonical identifier text
  std::string page_dir;               // the page's dir, else the output path's parent
  std::optional<std::string> page_id; // page tasks only (a pager: its listing page)
  std::string output_path;
  std::string root; // the relative root prefix of the output path
  std::optional<std::uint64_t> pagination_page;
};

// The page of a page task with what the render adds to its record.
struct PageContextInput {
  const site::ResolvedPage *page = nullptr; // borrowed from the catalogue
  site::taxonomy::PageTaxonomyView taxonomies;
  std::vector<site::series::SeriesMembershipView> series; // in the page's order
};

// One task's inputs; render_site makes one per task.
struct RenderContextInput {
  std::optional<std::string> site_url; // absent without an origin
  // The kit's extra table (absent without a kit), the site data and the
  // locale's data, as template values (structured_value). A build converts
  // each once for all its tasks: converted for every page, a data tree of a
  // few hundred KB cost more than the page itself. Undefined data stands
  // for none: the template sees an empty map.
  std::optional<vexa::Value> kit_extra;
  std::string locale_code;
  std::string direction; // "ltr" or "rtl"
  std::optional<PageContextInput> page;
  // The taxonomy view as a template value (taxonomy_view_value): a build
  // converts each list of terms once for the tasks that see the same list.
  std::optional<vexa::Value> taxonomy;
  // The Series view of a Series task as a template value
  // (series_view_value): a build converts each Series' view once for its
  // listing pages at one depth, since every one of them lists all members.
  std::optional<vexa::Value> series;
  std::optional<site::PaginationView> pagination;
  vexa::Value data;
  vexa::Value locale_data;
  std::string root;
  RenderRuntime runtime;
};

// The context map: site, kit (with a kit), locale, page, taxonomy, series,
// pagination, data, locale_data, root and __zarvo_runtime. Page records
// come from `records`.
vexa::Value build_render_context(const RenderContextInput &input, const PageRecords &records);

// The `__zarvo_runtime` map of `runtime`.
vexa::Value runtime_value(const RenderRuntime &runtime);

} // namespace zarvo::templates
