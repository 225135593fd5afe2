// The pagination and the sitemap membership of a page.
#pragma once

#include "src/config/collections.h"
#include "src/site/page/field_rules.h"
#include "src/site/page/raw_page.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

namespace zarvo::site {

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

// In order: the collection a simple identifier and configured, a template,
// a positive `per_page`, a literal portable URL-path `segment`, a `window`
// from 1 to 3.
std::expected<std::optional<PagePagination>, errors::SiteError>
read_page_pagination(const std::optional<RawPagination> &raw, bool has_template,
                     const config::CollectionMap &collections, const PageReading &page);

// Whether the page is in the sitemap: unless it says otherwise, when no
// descriptor of its chain excludes it. A page's own `sitemap` needs
// [sitemap] and a template, and can only be false.
std::expected<bool, errors::SiteError>
read_page_sitemap(const std::optional<config::Spanned<bool>> &raw, bool has_template,
                  bool sitemap_configured, const DescriptorChain &chain, const PageReading &page);

} // namespace zarvo::site
