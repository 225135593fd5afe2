// Taxonomy resolution: the terms that the members of each taxonomy's
// source collection assign, per locale, ordered by the locale's collation;
// every page's terms with their routes; and, last, the counterpart links
// across locales (term_counterparts.h). A page that assigns terms must belong to the source
// collection, and two terms must not have routes that one portable file
// system would take for the same.
#pragma once

#include "src/config/taxonomies.h"
#include "src/errors/site_error.h"
#include "src/site/collection/resolved_collection.h"
#include "src/site/loader/page_catalog.h"
#include "src/site/taxonomy/resolved_taxonomies.h"

#include <expected>

namespace zarvo::site::taxonomy {

// Every locale of `pages` in locale order, every taxonomy by name; the
// first failure is the build's Taxonomy error. `prefixes` holds every
// locale of `pages`.
std::expected<ResolvedTaxonomies, errors::SiteError>
resolve_taxonomies(const std::map<bcp47::Locale, PageMap> &pages,
                   const ResolvedCollections &collections, const config::TaxonomyMap &definitions,
                   LocalePrefixes prefixes);

} // namespace zarvo::site::taxonomy
