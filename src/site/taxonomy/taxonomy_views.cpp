/*
 * Turns resolved taxonomies and page terms into view structs, taking the URLs from url_forms on
 * each route's portable text. build_taxonomy_views walks one locale and hands each taxonomy to
 * build_locale_taxonomy_view, which finds the root and the counterpart table and passes both to
 * build_taxonomy_view. That function first makes term views with only names and counts, then has
 * build_term_views complete them in place. build_page_taxonomy_views stands apart and works from
 * the routes already stored in a page's links.
 */
#include "src/site/taxonomy/taxonomy_views.h"

#include "src/site/basics/invariant.h"

namespace zarvo::site::taxonomy {

// view.name must be set before the call, because it is the key of the counterpart lookup. The URLs
// are replaced and old counterparts dropped, so filling a view again keeps no stale entries.
void build_term_views(TermView &view, const output::OutputPath &route,
                      const CounterpartTable &counterparts, const asset::UrlInputs &urls) {
  asset::UrlForms forms = url_forms(urls, route.portable_text());
  view.url = std::move(forms.url);
  view.absolute_url = std::move(forms.absolute_url);
  view.relative_url = std::move(forms.relative_url);
  view.counterparts.clear();
  const auto found = counterparts.find(view.name);
  if (found == counterparts.end()) {
    return;
  }
  // Each counterpart's URLs come from its own stored route, not from `route`, which belongs to the
  // term being viewed.
  for (const auto &[locale, counterpart] : found->second) {
    asset::UrlForms counterpart_forms = url_forms(urls, counterpart.route.portable_text());
    view.counterparts.insert_or_assign(
        bcp47::to_string(locale),
        TermCounterpartView{.name = counterpart.term,
                            .url = std::move(counterpart_forms.url),
                            .relative_url = std::move(counterpart_forms.relative_url),
                            .absolute_url = std::move(counterpart_forms.absolute_url)});
  }
}

TermView term_view_of(const TaxonomyTerm &term) {
  return {.name = term.term,
          .count = term.pages.size(),
          .url = {},
          .absolute_url = {},
          .relative_url = {},
          .counterparts = {}};
}

std::vector<TermView> term_views_of(const ResolvedTaxonomy &taxonomy) {
  std::vector<TermView> views;
  views.reserve(taxonomy.terms.size());
  for (const TaxonomyTerm &term : taxonomy.terms) {
    views.push_back(term_view_of(term));
  }
  return views;
}

TaxonomyView build_taxonomy_view(const ResolvedTaxonomy &taxonomy, const output::OutputPath &root,
                                 const CounterpartTable &counterparts,
                                 const asset::UrlInputs &urls) {
  const output::OutputPath index =
      route_below(root.portable_text(), "index.html", "taxonomy roots are validated output paths");
  asset::UrlForms forms = url_forms(urls, index.portable_text());
  // The absent term marks this as the view of an index page. The term views have no URLs or
  // counterparts until the loop below has run.
  TaxonomyView view{.name = taxonomy.name,
                    .url = std::move(forms.url),
                    .absolute_url = std::move(forms.absolute_url),
                    .relative_url = std::move(forms.relative_url),
                    .term = std::nullopt,
                    .terms = term_views_of(taxonomy)};
  for (TermView &term : view.terms) {
    // Page 1 is also what GroupLinker::claim uses for counterpart routes, so a term's own URLs and
    // the links to it from other locales lead to the same listing page.
    build_term_views(term, term_listing_route(root, term.name, 1), counterparts, urls);
  }
  return view;
}

TaxonomyView build_locale_taxonomy_view(const ResolvedTaxonomies &taxonomies,
                                        const bcp47::Locale &locale,
                                        const ResolvedTaxonomy &taxonomy,
                                        const asset::UrlInputs &urls) {
  const output::OutputPath root =
      taxonomy_root(entry_of(taxonomies.locale_prefixes, locale), taxonomy.path);
  // resolve_term_counterparts stores a table for each pair of locale and configured taxonomy, an
  // empty one when no group mentions the locale, so there is a table behind the pointer even
  // without counterparts.
  const CounterpartTable &counterparts =
      *entry_of(entry_of(taxonomies.term_counterparts, locale), taxonomy.name);
  return build_taxonomy_view(taxonomy, root, counterparts, urls);
}

std::vector<TaxonomyView> build_taxonomy_views(const ResolvedTaxonomies &taxonomies,
                                               const bcp47::Locale &locale,
                                               const asset::UrlInputs &urls) {
  std::vector<TaxonomyView> views;
  const auto found = taxonomies.taxonomies.find(locale);
  if (found == taxonomies.taxonomies.end()) {
    return views;
  }
  views.reserve(found->second.size());
  for (const auto &[name, taxonomy] : found->second) {
    views.push_back(build_locale_taxonomy_view(taxonomies, locale, taxonomy, urls));
  }
  return views;
}

PageTaxonomyView build_page_taxonomy_views(const std::map<bcp47::Locale, PageTerms> &page_terms,
                                           const bcp47::Locale &locale, const files::PageId &page,
                                           const asset::UrlInputs &urls) {
  PageTaxonomyView view;
  const auto locale_terms = page_terms.find(locale);
  if (locale_terms == page_terms.end()) {
    return view;
  }
  const TermsOfPage *terms = locale_terms->second.find(page);
  if (terms == nullptr) {
    return view;
  }
  for (const auto &[name, links] : *terms) {
    std::vector<PageTermLinkView> link_views;
    for (const PageTermLink &link : links) {
      asset::UrlForms forms = url_forms(urls, link.route.portable_text());
      // The values are matched by position and must follow the member order of PageTermLinkView.
      // Its url and relative_url are both strings, so swapping them would still compile.
      link_views.push_back({link.term, std::move(forms.url), std::move(forms.absolute_url),
                            std::move(forms.relative_url)});
    }
    view.insert_or_assign(name, std::move(link_views));
  }
  return view;
}

} // namespace zarvo::site::taxonomy
