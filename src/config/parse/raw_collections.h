// The raw tables of named entries [collections], [taxonomies] and [search]:
// maps from the entry name (with the span of its key) to the entry record,
// in ascending byte order of the names.
#pragma once

#include "src/config/parse/enums.h"
#include "src/config/parse/values.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zarvo::config {

// collections.<name>
struct RawCollectionDefinition {
  Spanned<CollectionOrder> order;
};

// The terms of one counterpart group, by locale tag.
using RawCounterpartGroup = NamedMap<Spanned<std::string>>;

// taxonomies.<name>
struct RawTaxonomyDefinition {
  Spanned<std::string> collection;
  Spanned<std::string> path;
  Spanned<std::string> index_template;
  Spanned<std::string> term_template;
  Spanned<std::uint64_t> per_page;
  std::optional<Spanned<bool>> sitemap;
  NamedMap<RawCounterpartGroup> counterparts; // by group name
};

// search.<name>
struct RawSearchDefinition {
  Spanned<std::vector<Spanned<std::string>>> collections;
  Spanned<std::string> path;
  Spanned<bool> versioned{true, {}};
};

ReadResult<NamedMap<RawCollectionDefinition>> read_raw_collections_table(const toml::Value &value);
ReadResult<NamedMap<RawTaxonomyDefinition>> read_raw_taxonomies_table(const toml::Value &value);
ReadResult<NamedMap<RawSearchDefinition>> read_raw_search_table(const toml::Value &value);

} // namespace zarvo::config
