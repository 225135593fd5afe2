// The sitemaps of the site (Sitemaps protocol 0.9), built while the site
// model is built when zarvo.toml has [sitemap]: one sitemap.xml URL set,
// or, when the URLs need more than one set, sitemap.xml as an index over
// sitemaps/1.xml, sitemaps/2.xml and so on. With hreflang, translated pages
// list their language versions as XHTML alternate links.
#pragma once

#include "src/config/build_config.h"
#include "src/config/site_settings.h"
#include "src/errors/generated_errors.h"
#include "src/output/claim.h"
#include "src/output/rendered_document.h"
#include "src/site/loader/page_catalog.h"
#include "src/site/pagination/page_task.h"
#include "src/site/series/series_catalog.h"
#include "src/site/taxonomy/taxonomy_task.h"

#include <cstddef>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zarvo::site::sitemap {

struct SitemapInputs {
  const config::SitemapConfig &config;
  diagnostics::SharedSource source; // zarvo.toml, where the claims point
  const config::SiteOrigin &origin;
  std::string_view base_path;
  const std::map<bcp47::Locale, PageMap> &pages; // for translation IDs
  const std::vector<PageTask> &page_tasks;
  const std::vector<taxonomy::TaxonomyTask> &taxonomy_tasks;
  const std::vector<series::SeriesTask> &series_tasks;
};

// The protocol's limits as Zarvo keeps them: fewer than 2,048 bytes per
// URL, at most 45,000 URLs and 45,000,000 bytes per file.
struct SitemapLimits {
  std::size_t url_bytes = 2048; // a URL this long or longer fails
  std::size_t urls_per_file = 45000;
  std::size_t bytes_per_file = 45000000;
};

// The documents in emission order (the index first, when there is one)
// and one claim "sitemap" per document, at the [sitemap] table.
struct SitemapOutput {
  std::vector<output::RenderedDocument> documents;
  std::vector<output::OutputClaim> claims;
};

std::expected<SitemapOutput, errors::SitemapError> build_sitemaps(const SitemapInputs &inputs,
                                                                  const SitemapLimits &limits = {});

// "sitemaps/<n>.xml", n from 1.
output::OutputPath sitemap_child_path(std::size_t n);

} // namespace zarvo::site::sitemap
