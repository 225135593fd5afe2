// The taxonomies of the site model: for every locale and configured
// taxonomy the terms that the members of its source collection assign, each
// with its member pages; for every page the terms it carries with the route
// of each term's page; and the counterpart links of terms across locales.
// Resolved once per build and shared read-only with rendering.
#pragma once

#include "src/config/locale_id.h"
#include "src/output/output_path.h"
#include "src/site/basics/model_basics.h"
#include "src/site/index/page_positions.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zarvo::site::taxonomy {

struct TaxonomyTerm {
  std::string term;                 // exactly as the pages write it
  std::vector<files::PageId> pages; // the member pages assigning it, in collection order
  // Its first declaration in collection order.
  diagnostics::SharedSource source_code;
  diagnostics::Span span;
};

// One configured taxonomy in one locale.
struct ResolvedTaxonomy {
  std::string name;
  std::string collection; // the source collection
  std::string path;       // the route root below the locale prefix
  files::TemplateName index_template;
  files::TemplateName term_template;
  std::vector<TaxonomyTerm> terms; // in term order
  SourceOrigin path_origin;        // the `path` setting in zarvo.toml
  SourceOrigin per_page_origin;    // the `per_page` setting
  std::uint64_t per_page = 1;
  bool sitemap = true;
};

// A term of a page with the output path of the term's first listing page.
struct PageTermLink {
  std::string term;
  output::OutputPath route;
};

// The same term in another locale, with its first listing page.
struct TermCounterpart {
  std::string term; // as the counterpart group writes it
  output::OutputPath route;
};

// One term's counterparts: every other locale of its group.
using CounterpartMap = std::map<bcp47::Locale, TermCounterpart>;
// One taxonomy's counterparts in one locale, by term text; only terms that
// belong to a counterpart group appear.
using CounterpartTable = std::map<std::string, CounterpartMap>;
using SharedCounterpartTable = std::shared_ptr<const CounterpartTable>;
// By locale, then taxonomy name.
using TermCounterparts = std::map<bcp47::Locale, std::map<std::string, SharedCounterpartTable>>;

// One locale's taxonomies by name.
using LocaleTaxonomies = std::map<std::string, ResolvedTaxonomy>;
// One page's terms by taxonomy name, each list in term order.
using TermsOfPage = std::map<std::string, std::vector<PageTermLink>>;
// One locale's pages with their terms, by page number (empty for a page
// without terms).
using PageTerms = NumberedPages<TermsOfPage>;

struct ResolvedTaxonomies {
  // Each taxonomy's index template, then its term template, by name.
  std::vector<TemplateReference> template_references;
  // One entry per locale of the page catalogue, each with every taxonomy.
  std::map<bcp47::Locale, LocaleTaxonomies> taxonomies;
  std::map<bcp47::Locale, PageTerms> page_terms;
  LocalePrefixes locale_prefixes;
  TermCounterparts term_counterparts;
};

// The root of a taxonomy's routes in one locale: the prefix joined with
// the taxonomy's path.
output::OutputPath taxonomy_root(std::string_view prefix, std::string_view path);

// Page `number` (from 1) of a term listing: root/term.html, then
// root/term/page/N.html.
output::OutputPath term_listing_route(const output::OutputPath &root, std::string_view term,
                                      std::uint64_t number);

} // namespace zarvo::site::taxonomy
