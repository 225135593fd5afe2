// The JSON search indexes: for every configured [search.<name>] index and
// every locale one compact JSON document of the index's pages with their
// texts, dates, terms and sections, built while the site model is built.
// A versioned index carries the SHA-256 of its bytes in its file name.
#pragma once

#include "src/config/site_settings.h"
#include "src/errors/generated_errors.h"
#include "src/output/claim.h"
#include "src/site/basics/model_basics.h"
#include "src/site/search/search_pages.h"

#include <cstdint>
#include <expected>
#include <map>
#include <string>
#include <vector>

namespace zarvo::site::search {

struct SearchInputs {
  const std::map<bcp47::Locale, PageMap> &pages;
  PreparedPages &prepared; // its search sections move into the documents
  const SearchSelection &selection;
  const config::SearchMap &search;
  const LocalePrefixes &locale_prefixes;
  const config::SiteSettings &site;
  const config::TaxonomyMap &taxonomies;
};

// One index in one locale.
struct ResolvedSearchIndex {
  std::string name;
  output::OutputPath output_path;
  std::string document;
  output::OutputClaim claim; // "search index <name>" at the index's `path`
  std::uint64_t count = 0;   // documents in the index
};

// By locale, then index name; every index is in every locale of the pages.
using ResolvedSearchIndexes = std::map<bcp47::Locale, std::map<std::string, ResolvedSearchIndex>>;

// Empty without [search]. Each locale builds one document per selected
// page, shared by every index that lists it.
std::expected<ResolvedSearchIndexes, errors::SearchError> build_search_indexes(SearchInputs inputs);

// {"format":3,"locale":…,"documents":[…]} without any white space, the
// members of every document in a fixed order and absent texts as null.
// Fails only when a text is not UTF-8, with the JSON writer's message.
std::expected<std::string, std::string>
write_search_index_json(std::string_view locale,
                        const std::vector<const SearchDocument *> &documents);

// The index's path below the locale's prefix; a versioned index's file
// name becomes <stem>.<64 hex digits of the document's SHA-256>.json.
// Fails with the message of an OutputPath error.
std::expected<output::OutputPath, std::string>
derive_search_output_path(const config::SearchDefinition &definition, std::string_view document,
                          std::string_view prefix);

} // namespace zarvo::site::search
