// One URL of a sitemap URL set and how it is written: the exact length of
// its line, so that sets are split and sized on their true byte count, and
// the URL set document itself.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace zarvo::site::sitemap {

// A language version of a page: the locale's BCP 47 text and its URL.
struct SitemapAlternate {
  std::string hreflang;
  std::string href;
};

struct SitemapEntry {
  std::string loc;
  std::vector<SitemapAlternate> alternates; // only pages, only with hreflang
  std::optional<std::string> lastmod;       // only pages
};

// The bytes a URL set spends besides its entries: 110, or 153 with the
// XHTML namespace that hreflang declares.
std::size_t urlset_overhead(bool hreflang);

// The bytes of the entry's line, escaping included.
std::size_t sitemap_entry_length(const SitemapEntry &entry);

// The entries of one URL set and the exact bytes of its document, counted
// once when the sets are split.
struct SitemapSet {
  std::vector<const SitemapEntry *> entries;
  std::size_t bytes = 0;
};

// The URL set's document, written into a buffer of its counted size.
std::string write_sitemap_urlset(const SitemapSet &set, bool hreflang);

// The length of an index over `child_urls`, and the index itself.
std::size_t sitemap_index_length(const std::vector<std::string> &child_urls);
std::string write_sitemap_index(const std::vector<std::string> &child_urls);

} // namespace zarvo::site::sitemap
