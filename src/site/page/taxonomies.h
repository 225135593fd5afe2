// The taxonomy terms of a page.
#pragma once

#include "src/config/taxonomies.h"
#include "src/site/page/field_rules.h"
#include "src/site/page/raw_page.h"

#include <expected>
#include <string>
#include <vector>

namespace zarvo::site {

struct TaxonomyTerm {
  std::string term; // as written: not trimmed, folded or normalised
  diagnostics::SharedSource source;
  diagnostics::Span span;
};

struct TaxonomyAssignment {
  std::string taxonomy;
  std::vector<TaxonomyTerm> terms; // in the order written
};

// One assignment per key in byte order: a simple identifier ("taxonomy name
// "N" must be a simple template identifier"), configured ("taxonomy "N" is
// not configured"), with terms ("taxonomy term lists must contain at least
// one term"), all at the key; each term non-empty ("taxonomy terms must not
// be empty"), a portable file name ("taxonomy terms must be portable output
// filename components"), and not repeated (DuplicateTaxonomyTerm).
std::expected<std::vector<TaxonomyAssignment>, errors::SiteError>
read_page_taxonomies(const config::NamedMap<RawTextList> &raw,
                     const config::TaxonomyMap &taxonomies, const PageReading &page);

} // namespace zarvo::site
