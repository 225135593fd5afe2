// The documents that render the taxonomies: per locale and taxonomy one
// index page, and per term its listing pages.
#pragma once

#include "src/site/pagination/pagination_page.h"
#include "src/site/taxonomy/resolved_taxonomies.h"
#include "src/site/taxonomy/taxonomy_views.h"

#include <memory>
#include <vector>

namespace zarvo::site::taxonomy {

// The first listing page of every term of one locale and taxonomy, the
// path that the term's first task and its listing's routes hold.
using TermRouteIndex = std::map<std::string, output::SharedOutputPath>;

struct TaxonomyTask {
  // Never null; a term page's is its entry of the listing's routes.
  output::SharedOutputPath output_path;
  files::TemplateName template_name; // index_template, or term_template for term pages
  // Planned here and shared by every page of one term's listing; on term
  // pages `terms` is empty. Rendering completes a copy with its URLs and the
  // term's counterparts.
  std::shared_ptr<const TaxonomyView> view;
  // Every term of the taxonomy in this locale, as every task of the
  // taxonomy lists them: the index view's list, held by reference. A copy
  // per term made memory grow with the square of the terms.
  std::shared_ptr<const std::vector<TermView>> taxonomy_terms;
  SourceTime source_time;
  bcp47::Locale locale;
  // What the output claim points at: the `path` setting for an index page,
  // the term's first declaration for a term's page 1, `per_page` after.
  SourceOrigin origin;
  std::shared_ptr<const TermRouteIndex> term_routes;
  SharedCounterpartTable counterparts;
  SharedPaginationPage pagination; // present on term pages
  bool in_sitemap = true;
};

// Per locale and taxonomy by name: the index task, then each term's
// listing pages in term order. A task's source time is the newest of its
// members' page times and the locale's input time.
std::vector<TaxonomyTask> plan_taxonomy_tasks(const ResolvedTaxonomies &taxonomies,
                                              const PageSourceTimes &page_times,
                                              const LocaleInputTimes &input_times);

} // namespace zarvo::site::taxonomy
