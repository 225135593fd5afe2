// The documents that the site model finishes itself: the Atom feeds, the
// search indexes and, with [sitemap] and site.origin, the sitemaps.
#pragma once

#include "src/config/site_config.h"
#include "src/errors/site_error.h"
#include "src/site/feed/resolve_feeds.h"
#include "src/site/search/search_index.h"
#include "src/site/sitemap/build_sitemaps.h"

#include <expected>
#include <optional>

namespace zarvo::localization {
struct LocalizationCatalog;
} // namespace zarvo::localization

namespace zarvo::site {

struct GeneratedDocuments {
  feed::ResolvedFeeds feeds;
  search::ResolvedSearchIndexes search_indexes;
  std::optional<sitemap::SitemapOutput> sitemaps; // absent without [sitemap] or an origin
};

// What the documents are made of, all built by the earlier steps.
struct GeneratedDocumentInputs {
  const config::SiteConfig &config;
  const std::filesystem::path &config_file; // zarvo.toml, where sitemap claims point
  const std::filesystem::path &site_root;
  const std::map<bcp47::Locale, PageMap> &pages;
  const ResolvedCollections &collections;
  const localization::LocalizationCatalog &localization;
  PreparedPages &prepared; // the search sections move into the indexes
  const search::SearchSelection &selection;
  const std::vector<PageTask> &page_tasks;
  const std::vector<taxonomy::TaxonomyTask> &taxonomy_tasks;
  const std::vector<series::SeriesTask> &series_tasks;
};

// Feeds, then search indexes, then sitemaps; the first failure ends it.
std::expected<GeneratedDocuments, errors::SiteError>
build_generated_documents(const GeneratedDocumentInputs &inputs);

// Their claims in claim order: sitemaps, feeds, search indexes (each by
// locale, then name).
std::vector<output::OutputClaim> generated_document_claims(const GeneratedDocuments &documents);

} // namespace zarvo::site
