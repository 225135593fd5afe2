// The collections, Series and authors of a page.
#pragma once

#include "src/config/collections.h"
#include "src/config/series_config.h"
#include "src/site/page/field_rules.h"
#include "src/site/page/raw_page.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace zarvo::site {

struct SeriesMembership {
  std::string id;
  diagnostics::SharedSource source;
  std::int64_t position = 1; // at least 1
  diagnostics::Span id_span;
  diagnostics::Span position_span;
};

// The page's own list, checked like a descriptor's; without one the list
// of the nearest descriptor that sets `pages.collections`, else none.
std::expected<std::vector<CollectionMembership>, errors::SiteError>
read_page_collections(const std::optional<RawTextList> &raw,
                      const config::CollectionMap &collections, const DescriptorChain &chain,
                      const PageReading &page);

// Only for a non-empty list: it needs [series] ("field `series` requires a
// [series] table in zarvo.toml" at the first id); then each membership in
// order: a valid Series ID, a configured one ("series "N" is not configured;
// available Series: a, b" or "...; no Series definitions are configured"),
// not repeated (DuplicateSeriesMembership), and a position from 1 ("series
// position must be a positive integer" at the position).
std::expected<std::vector<SeriesMembership>, errors::SiteError>
read_page_series(const std::vector<RawSeriesMembership> &raw, const config::SeriesConfig *series,
                 const PageReading &page);

// The page's own authors, or the nearest descriptor's list with that
// descriptor as origin, or none.
std::expected<std::optional<AuthorList>, errors::SiteError>
read_page_authors(const std::optional<RawTextList> &raw, const DescriptorChain &chain,
                  const PageReading &page);

} // namespace zarvo::site
