/*
 * Builds the documents that are derived from the resolved pages, namely feeds, search indexes and
 * sitemaps, and lists the output paths they claim. The three are built one after another from the
 * same inputs, and the first error ends the work, so a caller gets all of them or none. Feeds and
 * search indexes are kept by locale and then by name, while the sitemaps are one optional result
 * for the site. The claims are collected in a separate step from finished documents.
 */
#include "src/site/model/generated_documents.h"

#include "src/files/diagnostic_source.h"
#include "src/files/read_text.h"
#include "src/localization/catalog_messages.h"

namespace zarvo::site {
namespace {

// zarvo.toml as the sitemap claims show it. The configuration was read a
// moment ago; should it have gone since, the claims point into no text.
diagnostics::SharedSource config_source(const GeneratedDocumentInputs &inputs) {
  std::string text = files::read_utf8_file(inputs.config_file).value_or(std::string());
  return std::make_shared<const diagnostics::DiagnosticSource>(
      files::make_diagnostic_source_under_root(inputs.site_root, inputs.config_file,
                                               std::move(text), "toml"));
}

// Has three outcomes: sitemaps, an error, or an empty optional when none are to be made.
std::expected<std::optional<sitemap::SitemapOutput>, errors::SiteError>
build_site_sitemaps(const GeneratedDocumentInputs &inputs) {
  const config::SiteConfig &config = inputs.config;
  // Sitemaps need absolute addresses, so without an origin none are made even if they are
  // configured. This is a success, not an error.
  if (!config.sitemap || !config.site.origin) {
    return std::nullopt;
  }
  auto sitemaps = sitemap::build_sitemaps({.config = *config.sitemap,
                                           .source = config_source(inputs),
                                           .origin = *config.site.origin,
                                           .base_path = config.site.base_path,
                                           .pages = inputs.pages,
                                           .page_tasks = inputs.page_tasks,
                                           .taxonomy_tasks = inputs.taxonomy_tasks,
                                           .series_tasks = inputs.series_tasks});
  if (!sitemaps) {
    return std::unexpected(errors::SiteError(std::move(sitemaps.error())));
  }
  return std::move(*sitemaps);
}

} // namespace

std::expected<GeneratedDocuments, errors::SiteError>
build_generated_documents(const GeneratedDocumentInputs &inputs) {
  const config::SiteConfig &config = inputs.config;
  // The prefixes and messages live in this function and are lent to the builders below. Feeds and
  // search indexes take the same prefixes, so their paths agree on where a locale stands.
  const LocalePrefixes prefixes = make_locale_prefixes(config.i18n);
  const localization::CatalogMessages messages(inputs.localization);
  auto feeds = feed::resolve_feeds({.pages = inputs.pages,
                                    .collections = inputs.collections,
                                    .feeds = config.feeds,
                                    .locale_prefixes = prefixes,
                                    .messages = messages,
                                    .origin = config.site.origin ? &*config.site.origin : nullptr,
                                    .base_path = config.site.base_path});
  if (!feeds) {
    return std::unexpected(errors::SiteError(std::move(feeds.error())));
  }
  auto indexes = search::build_search_indexes({.pages = inputs.pages,
                                               .prepared = inputs.prepared,
                                               .selection = inputs.selection,
                                               .search = config.search,
                                               .locale_prefixes = prefixes,
                                               .site = config.site,
                                               .taxonomies = config.taxonomies});
  if (!indexes) {
    return std::unexpected(errors::SiteError(std::move(indexes.error())));
  }
  auto sitemaps = build_site_sitemaps(inputs);
  // The error is a SiteError already, so it is passed on without the wrapping used above.
  if (!sitemaps) {
    return std::unexpected(std::move(sitemaps.error()));
  }
  // Reached only when all three steps have succeeded; the sitemaps may still be an empty optional.
  return GeneratedDocuments{std::move(*feeds), std::move(*indexes), std::move(*sitemaps)};
}

// Copies the claims, so the documents stay complete. The order is fixed: sitemaps first, then
// feeds and search indexes, each by locale and name.
std::vector<output::OutputClaim> generated_document_claims(const GeneratedDocuments &documents) {
  std::vector<output::OutputClaim> claims;
  if (documents.sitemaps) {
    // Replaces the whole list, so it has to come before the claims that are appended below.
    claims = documents.sitemaps->claims;
  }
  for (const auto &[locale, feeds] : documents.feeds) {
    for (const auto &[name, feed] : feeds) {
      claims.push_back(feed.claim);
    }
  }
  for (const auto &[locale, indexes] : documents.search_indexes) {
    for (const auto &[name, index] : indexes) {
      claims.push_back(index.claim);
    }
  }
  return claims;
}

} // namespace zarvo::site
