// The counterpart links of taxonomy terms across locales.
#pragma once

#include "src/config/taxonomies.h"
#include "src/errors/site_error.h"
#include "src/site/loader/page_catalog.h"
#include "src/site/taxonomy/resolved_taxonomies.h"

#include <expected>
#include <map>

namespace zarvo::site::taxonomy {

// Links the terms of counterpart groups across locales: each group's term
// must be a term of its locale's taxonomy (byte equality), and no term of
// one taxonomy and locale may belong to two groups.
std::expected<TermCounterparts, errors::TaxonomyError>
resolve_term_counterparts(const std::map<bcp47::Locale, LocaleTaxonomies> &taxonomies,
                          const config::TaxonomyMap &definitions, const LocalePrefixes &prefixes);

} // namespace zarvo::site::taxonomy
