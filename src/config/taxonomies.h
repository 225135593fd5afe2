// The validated [taxonomies] table.
#pragma once

#include "src/config/collections.h"
#include "src/config/failure.h"
#include "src/config/i18n_config.h"
#include "src/config/parse/raw_collections.h"
#include "src/files/logical_path.h"
#include "src/output/output_path.h"

#include <cstdint>
#include <map>
#include <string>

namespace zarvo::config {

// The term that stands for a counterpart group in one locale.
struct CounterpartTerm {
  std::string term{}; // as written, not trimmed
  diagnostics::Span span{};
};

struct TaxonomyDefinition {
  std::string collection{}; // a configured collection
  output::OutputPath path;
  files::TemplateName index_template;
  files::TemplateName term_template;
  std::uint64_t per_page = 1; // at least 1
  bool sitemap = true;        // false only when written as false
  // Counterpart groups by name (bytes), each by locale.
  std::map<std::string, std::map<bcp47::Locale, CounterpartTerm>> counterparts{};
  diagnostics::Span collection_span{};
  diagnostics::Span path_span{};
  diagnostics::Span index_template_span{};
  diagnostics::Span term_template_span{};
  diagnostics::Span per_page_span{};
  diagnostics::SharedSource source{}; // filled by load_site_config
};

using TaxonomyMap = std::map<std::string, TaxonomyDefinition>;

Checked<TaxonomyMap> validate_taxonomies(const NamedMap<RawTaxonomyDefinition> &raw,
                                         const CollectionMap &collections, const I18nConfig &i18n,
                                         bool sitemap_configured);

} // namespace zarvo::config
