/*
 * Plans the documents of each taxonomy: an index task, followed by one task for each listing page
 * of each term. A plan is made first per locale and taxonomy and holds what its tasks share,
 * namely the term routes, the counterparts and the index view with its list of terms. Source times
 * are worked out per term next, as both the index and the listing pages need them. The tasks hold
 * shared pointers into this data, so they stay usable after the plan is gone.
 */
#include "src/site/taxonomy/taxonomy_task.h"

#include "src/site/basics/invariant.h"

namespace zarvo::site::taxonomy {
namespace {

// What every task of one locale and taxonomy shares.
struct TaxonomyPlan {
  // This and the locale are references into the resolved taxonomies, so a plan must not outlive
  // them. Tasks copy what they need from both.
  const ResolvedTaxonomy &taxonomy;
  const bcp47::Locale &locale;
  output::OutputPath root;
  std::shared_ptr<const TermRouteIndex> term_routes;
  SharedCounterpartTable counterparts;
  std::optional<SourceTime> input_time;
  // The index view, whose list of every term all the taxonomy's tasks share.
  std::shared_ptr<const TaxonomyView> index_view;
};

// The list of every term that `plan`'s tasks share.
std::shared_ptr<const std::vector<TermView>> shared_terms(const TaxonomyPlan &plan) {
  // The pointer shares ownership of the whole index view but points at its `terms`, so a task
  // keeps the view alive without copying the list.
  return {plan.index_view, &plan.index_view->terms};
}

// The newest source time of `pages`, raised to the locale's input time;
// the epoch when neither exists.
SourceTime newest_time(const TaxonomyPlan &plan, const std::vector<files::PageId> &pages,
                       const PageSourceTimes &page_times) {
  // Starts at the epoch and is only ever raised, so the order of the two calls does not matter.
  SourceTime time{};
  raise_time(time, plan.input_time);
  raise_time(time, newest_member_source_time(page_times, plan.locale, pages).newest);
  return time;
}

// The index lists every term, so it is as new as the newest of them.
TaxonomyTask index_task(const TaxonomyPlan &plan, const std::vector<SourceTime> &term_times) {
  const ResolvedTaxonomy &taxonomy = plan.taxonomy;
  SourceTime time{};
  // Each term time already includes the input time, so this line matters when there are no terms:
  // the index then takes the input time alone.
  raise_time(time, plan.input_time);
  for (const SourceTime &term_time : term_times) {
    raise_time(time, term_time);
  }
  return {.output_path =
              output::share_output_path(route_below(plan.root.portable_text(), "index.html",
                                                    "taxonomy roots are validated output paths")),
          .template_name = taxonomy.index_template,
          .view = plan.index_view,
          .taxonomy_terms = shared_terms(plan),
          .source_time = time,
          .locale = plan.locale,
          .origin = taxonomy.path_origin,
          .term_routes = plan.term_routes,
          .counterparts = plan.counterparts,
          .pagination = nullptr,
          .in_sitemap = taxonomy.sitemap};
}

// The tasks of page `number` of `term`'s listing.
TaxonomyTask build_term_listing_page(const TaxonomyPlan &plan, const TaxonomyTerm &term,
                                     const std::shared_ptr<const PaginationRoutes> &routes,
                                     const std::shared_ptr<const TaxonomyView> &view,
                                     SourceTime time, std::uint64_t number) {
  const ResolvedTaxonomy &taxonomy = plan.taxonomy;
  // `routes` must be complete by now, because its size is the page count. With three members and
  // `per_page` 2, page 2 holds one item, while `item_count` stays 3.
  auto page = std::make_shared<const PaginationPage>(
      PaginationPage{.collection = taxonomy.collection,
                     .items = page_items(term.pages, number, taxonomy.per_page),
                     .routes = routes,
                     .page_number = number,
                     .page_count = routes->size(),
                     .item_count = term.pages.size(),
                     .per_page = taxonomy.per_page,
                     .window = 1});
  // Pages count from 1 and the vector from 0. The task shares the path object with the routes and
  // does not build another.
  return {.output_path = (*routes)[number - 1],
          .template_name = taxonomy.term_template,
          .view = view,
          .taxonomy_terms = shared_terms(plan),
          .source_time = time,
          .locale = plan.locale,
          .origin =
              number == 1 ? SourceOrigin{term.source_code, term.span} : taxonomy.per_page_origin,
          .term_routes = plan.term_routes,
          .counterparts = plan.counterparts,
          .pagination = std::move(page),
          .in_sitemap = taxonomy.sitemap};
}

// Appends the listing pages of one term in page order. The routes are all made before the first
// task, since each page refers to the complete list.
void append_term_tasks(const TaxonomyPlan &plan, const TaxonomyTerm &term, SourceTime time,
                       std::vector<TaxonomyTask> &tasks) {
  // Checked before the page count is derived from it, as a listing cannot be divided into pages of
  // zero items.
  if (plan.taxonomy.per_page == 0) {
    invariant_broken("taxonomy per_page is at least 1");
  }
  const std::uint64_t count = listing_page_count(term.pages.size(), plan.taxonomy.per_page);
  // Page 1 is the term's entry of the route index; later pages get their
  // paths here, once, for their tasks and the routes both.
  auto routes = std::make_shared<PaginationRoutes>();
  routes->reserve(count);
  // Taken from the route index so that the term's link and its first task hold the very same path
  // object.
  routes->push_back(entry_of(*plan.term_routes, term.term));
  for (std::uint64_t number = 2; number <= count; ++number) {
    routes->push_back(output::share_output_path(term_listing_route(plan.root, term.term, number)));
  }
  // Made once and shared by all pages of the term. The URLs stay empty at this stage, and `terms`
  // does too, because the full list travels separately in each task.
  const auto view = std::make_shared<const TaxonomyView>(TaxonomyView{.name = plan.taxonomy.name,
                                                                      .url = {},
                                                                      .absolute_url = {},
                                                                      .relative_url = {},
                                                                      .term = term_view_of(term),
                                                                      .terms = {}});
  for (std::uint64_t number = 1; number <= count; ++number) {
    tasks.push_back(build_term_listing_page(plan, term, routes, view, time, number));
  }
}

TaxonomyPlan plan_of(const ResolvedTaxonomies &taxonomies, const bcp47::Locale &locale,
                     const ResolvedTaxonomy &taxonomy, const LocaleInputTimes &input_times) {
  output::OutputPath root =
      taxonomy_root(entry_of(taxonomies.locale_prefixes, locale), taxonomy.path);
  // Holds page 1 of each term only. Later pages are added per term when its tasks are made.
  auto routes = std::make_shared<TermRouteIndex>();
  for (const TaxonomyTerm &term : taxonomy.terms) {
    routes->emplace(term.term, output::share_output_path(term_listing_route(root, term.term, 1)));
  }
  // `root` is moved away here, so the routes above have to be built from it first. The index view
  // has no term of its own, which sets it apart from a term page's view.
  return {.taxonomy = taxonomy,
          .locale = locale,
          .root = std::move(root),
          .term_routes = std::move(routes),
          .counterparts = entry_of(entry_of(taxonomies.term_counterparts, locale), taxonomy.name),
          .input_time = entry_of(input_times, locale),
          .index_view =
              std::make_shared<const TaxonomyView>(TaxonomyView{.name = taxonomy.name,
                                                                .url = {},
                                                                .absolute_url = {},
                                                                .relative_url = {},
                                                                .term = std::nullopt,
                                                                .terms = term_views_of(taxonomy)})};
}

} // namespace

// Locales and taxonomies are walked in map order, so the same input gives the same sequence of
// tasks.
std::vector<TaxonomyTask> plan_taxonomy_tasks(const ResolvedTaxonomies &taxonomies,
                                              const PageSourceTimes &page_times,
                                              const LocaleInputTimes &input_times) {
  std::vector<TaxonomyTask> tasks;
  for (const auto &[locale, locale_taxonomies] : taxonomies.taxonomies) {
    for (const auto &[name, taxonomy] : locale_taxonomies) {
      const TaxonomyPlan plan = plan_of(taxonomies, locale, taxonomy, input_times);
      // Each term's members are looked up once, for its pages and the index.
      std::vector<SourceTime> term_times;
      // Filled in step with `taxonomy.terms`: entry i is the time of term i, and the loop below
      // relies on that.
      term_times.reserve(taxonomy.terms.size());
      for (const TaxonomyTerm &term : taxonomy.terms) {
        term_times.push_back(newest_time(plan, term.pages, page_times));
      }
      // The index task is added even when the taxonomy has no terms in this locale, so the index
      // page exists in each locale.
      tasks.push_back(index_task(plan, term_times));
      for (std::size_t i = 0; i < taxonomy.terms.size(); ++i) {
        append_term_tasks(plan, taxonomy.terms[i], term_times[i], tasks);
      }
    }
  }
  return tasks;
}

} // namespace zarvo::site::taxonomy
