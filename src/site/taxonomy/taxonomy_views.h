// What templates see of taxonomies: the view of one taxonomy with its
// terms, the views of terms with their URLs and counterparts in other
// locales, and the terms of one page. Built at render time from the
// read-only site model; every builder only reads.
#pragma once

#include "src/asset/site_urls.h"
#include "src/site/taxonomy/resolved_taxonomies.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zarvo::site::taxonomy {

// A term's counterpart as templates see it, with its first listing page.
struct TermCounterpartView {
  std::string name;
  std::string url;
  std::string relative_url;
  std::optional<std::string> absolute_url;
};

struct TermView {
  std::string name;
  std::uint64_t count = 0; // member pages of the term
  std::optional<std::string> url;
  std::optional<std::string> absolute_url;
  std::optional<std::string> relative_url;
  // By locale text in byte order.
  std::map<std::string, TermCounterpartView> counterparts;
};

// A taxonomy as its index page or a term page sees it. On an index page
// `terms` holds every term and `term` is absent; on a term page `term` is
// that term and `terms` is empty.
struct TaxonomyView {
  std::string name;
  std::optional<std::string> url;
  std::optional<std::string> absolute_url;
  std::optional<std::string> relative_url;
  std::optional<TermView> term;
  std::vector<TermView> terms;
};

// One term of a page with the URLs of its first listing page.
struct PageTermLinkView {
  std::string name;
  std::string url;
  std::optional<std::string> absolute_url;
  std::string relative_url;
};

// A page's terms by taxonomy name (`page.taxonomies`).
using PageTaxonomyView = std::map<std::string, std::vector<PageTermLinkView>>;

// The view of `term` with its name and member count; URLs and counterparts
// are left to build_term_views.
TermView term_view_of(const TaxonomyTerm &term);

// One such view per term of `taxonomy`, in its term order.
std::vector<TermView> term_views_of(const ResolvedTaxonomy &taxonomy);

// The view of `taxonomy`, rooted at `root` (the locale prefix joined with
// its path), with the URLs of its index page and of each term's first page.
TaxonomyView build_taxonomy_view(const ResolvedTaxonomy &taxonomy, const output::OutputPath &root,
                                 const CounterpartTable &counterparts,
                                 const asset::UrlInputs &urls);

// The view of `taxonomy` of `locale`: rooted at the locale's output prefix
// joined with the taxonomy's path, with its terms' counterparts from there.
TaxonomyView build_locale_taxonomy_view(const ResolvedTaxonomies &taxonomies,
                                        const bcp47::Locale &locale,
                                        const ResolvedTaxonomy &taxonomy,
                                        const asset::UrlInputs &urls);

// The views of every taxonomy of `locale`, by name; empty when the locale
// has none.
std::vector<TaxonomyView> build_taxonomy_views(const ResolvedTaxonomies &taxonomies,
                                               const bcp47::Locale &locale,
                                               const asset::UrlInputs &urls);

// Sets the URLs of `view` from `route` (the term's first listing page) and
// fills its counterparts from `counterparts`.
void build_term_views(TermView &view, const output::OutputPath &route,
                      const CounterpartTable &counterparts, const asset::UrlInputs &urls);

// The terms of page `page` of `locale`; empty when it carries none.
PageTaxonomyView build_page_taxonomy_views(const std::map<bcp47::Locale, PageTerms> &page_terms,
                                           const bcp47::Locale &locale, const files::PageId &page,
                                           const asset::UrlInputs &urls);

} // namespace zarvo::site::taxonomy
