// The checks of single page fields: the output suffix, taxonomy terms,
// collection and Series memberships, authors, pagination, weight and
// sitemap membership. Each takes the raw field with its span and what it
// needs of the configuration and the inherited directory policy, and gives
// the validated value or the page's failure; the loader calls them in that
// order and stops at the first failure.
#pragma once

#include "src/config/collections.h"
#include "src/config/series_config.h"
#include "src/config/taxonomies.h"
#include "src/site/metadata/definition_text.h"
#include "src/site/page/raw_page.h"
#include "src/site/policy/directory_record.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace zarvo::site {

// The directory descriptors that govern a page, outermost first.
using DescriptorChain = std::vector<const DirectoryRecord *>;

// The page file being checked: its name and text for messages, and the
// source that its records share.
struct PageReading {
  DefinitionText text;
  const diagnostics::SharedSource &source;
};

struct TaxonomyTerm {
  std::string term; // as written: not trimmed, folded or normalised
  diagnostics::SharedSource source;
  diagnostics::Span span;
};

struct TaxonomyAssignment {
  std::string taxonomy;
  std::vector<TaxonomyTerm> terms; // in the order written
};

struct SeriesMembership {
  std::string id;
  diagnostics::SharedSource source;
  std::int64_t position = 1; // at least 1
  diagnostics::Span id_span;
  diagnostics::Span position_span;
};

struct PagePagination {
  std::string collection;
  diagnostics::Span collection_span;
  std::string segment;
  diagnostics::Span segment_span;
  std::uint64_t per_page = 1; // at least 1
  std::uint64_t window = 1;   // 1 to 3
  // Where later pagination failures point: the segment when the page wrote
  // one, else the collection.
  diagnostics::Span span;
};

// Leading dots removed; the rest must be a non-empty extension without "/",
// "\" or NUL: "field `suffix` must be a non-empty filename extension without
// path separators".
std::expected<std::string, std::string> check_page_suffix(std::string_view suffix);

// One assignment per key in byte order: a simple identifier ("taxonomy name
// "N" must be a simple template identifier"), configured ("taxonomy "N" is
// not configured"), with terms ("taxonomy term lists must contain at least
// one term"), all at the key; each term non-empty ("taxonomy terms must not
// be empty"), a portable file name ("taxonomy terms must be portable output
// filename components"), and not repeated (DuplicateTaxonomyTerm).
std::expected<std::vector<TaxonomyAssignment>, errors::SiteError>
read_page_taxonomies(const config::NamedMap<RawTextList> &raw,
                     const config::TaxonomyMap &taxonomies, const PageReading &page);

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

// In order: the collection a simple identifier and configured, a template,
// a positive `per_page`, a literal portable URL-path `segment`, a `window`
// from 1 to 3.
std::expected<std::optional<PagePagination>, errors::SiteError>
read_page_pagination(const std::optional<RawPagination> &raw, bool has_template,
                     const config::CollectionMap &collections, const PageReading &page);

// An integer is the weight; absent is 0, or none on an index page (ID
// "index" or ending in "/index"); `false` is none on an ordinary page and
// refused on an index page; anything else is refused. None leaves the page
// out of sibling ordering.
std::expected<std::optional<std::int64_t>, std::string>
read_page_weight(const std::optional<toml::Value> &raw, const files::PageId &id);

// Whether the page is in the sitemap: unless it says otherwise, when no
// descriptor of its chain excludes it. A page's own `sitemap` needs
// [sitemap] and a template, and can only be false.
std::expected<bool, errors::SiteError>
read_page_sitemap(const std::optional<config::Spanned<bool>> &raw, bool has_template,
                  bool sitemap_configured, const DescriptorChain &chain, const PageReading &page);

// The nearest descriptor of `chain` (from the page's own folder outwards)
// that sets `member`, or null.
template <class Member>
const DirectoryRecord *nearest_setting(const DescriptorChain &chain,
                                       std::optional<Member> DirectoryRecord::*member) {
  for (auto record = chain.rbegin(); record != chain.rend(); ++record) {
    if ((*record)->*member) {
      return *record;
    }
  }
  return nullptr;
}

} // namespace zarvo::site
