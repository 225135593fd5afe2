// The validated [collections], [feeds] and [search] tables.
#pragma once

#include "src/config/entry_checks.h"
#include "src/config/failure.h"
#include "src/config/parse/raw_collections.h"
#include "src/config/parse/raw_series.h"
#include "src/config/site_settings.h"
#include "src/config/time_zone.h"
#include "src/output/output_path.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zarvo::config {

struct CollectionDefinition {
  CollectionOrder order{};
  diagnostics::Span order_span{};
  diagnostics::SharedSource source{}; // filled by load_site_config
};

struct FeedDefinition {
  std::string collection{}; // a configured collection
  output::OutputPath path;
  std::string title_key{}; // Fluent message IDs, as written
  std::optional<std::string> subtitle_key{};
  std::uint64_t limit = 20; // at least 1
  std::optional<Instant> empty_updated{};
  std::optional<std::vector<std::string>> empty_authors{};
  diagnostics::Span name_span{};
  diagnostics::Span path_span{};
  diagnostics::Span title_key_span{};
  std::optional<diagnostics::Span> subtitle_key_span{};
  std::optional<diagnostics::Span> empty_authors_span{};
  diagnostics::SharedSource source{}; // filled by load_site_config
};

struct SearchDefinition {
  std::vector<std::string> collections{}; // configured, in the written order, no repeats
  output::OutputPath path;                // ends in .json
  diagnostics::Span path_span{};
  bool versioned = true;
  diagnostics::SharedSource source{}; // filled by load_site_config
};

// Maps by name, in byte order of the names.
using CollectionMap = std::map<std::string, CollectionDefinition>;
using FeedMap = std::map<std::string, FeedDefinition>;
using SearchMap = std::map<std::string, SearchDefinition>;

Checked<CollectionMap> validate_collections(const NamedMap<RawCollectionDefinition> &raw);

// Feeds need an origin: the first feed by name, when there is no origin.
std::optional<ConfigFailure> check_feeds_have_origin(const SiteSettings &site,
                                                     const NamedMap<RawFeedDefinition> &feeds);

Checked<FeedMap> validate_feeds(const NamedMap<RawFeedDefinition> &raw,
                                const CollectionMap &collections, const SiteSettings &site);

Checked<SearchMap> validate_search(const NamedMap<RawSearchDefinition> &raw,
                                   const CollectionMap &collections);

} // namespace zarvo::config
