// The raw configuration document: the fifteen top-level tables of
// zarvo.toml as read, every value that later checks point at with its span.
#pragma once

#include "src/config/parse/raw_collections.h"
#include "src/config/parse/raw_i18n.h"
#include "src/config/parse/raw_kit.h"
#include "src/config/parse/raw_licensing.h"
#include "src/config/parse/raw_markdown.h"
#include "src/config/parse/raw_renderers.h"
#include "src/config/parse/raw_series.h"
#include "src/config/parse/raw_site.h"

namespace zarvo::config {

// The tables in declaration order. An absent site, build, assets,
// licensing or markdown table reads like an empty one, and an absent map of
// named entries is empty; an absent reading_time, series, sitemap or kit
// table is not configured, which differs from a present, empty one.
struct RawSiteConfig {
  RawSiteSettings site;
  RawBuildConfig build;
  RawAssetConfig assets;
  RawLicensingConfig licensing;
  RawMarkdownConfig markdown;
  std::optional<Spanned<RawReadingTimeConfig>> reading_time;
  RawI18nConfig i18n;
  NamedMap<RawCollectionDefinition> collections;
  NamedMap<RawTaxonomyDefinition> taxonomies;
  std::optional<Spanned<RawSeriesConfig>> series;
  std::optional<Spanned<RawSitemapConfig>> sitemap;
  NamedMap<RawFeedDefinition> feeds;
  NamedMap<RawSearchDefinition> search;
  NamedMap<RawProfile> renderers;
  std::optional<RawKitSelection> kit;
};

// Reads the document's root table. The tables are read in the byte order
// of their keys (assets, build, collections, feeds, i18n, ...), and the
// first failure, always with a span, ends the reading; "missing field
// `i18n`" comes only after every present table has been read.
ReadResult<RawSiteConfig> read_raw_site_config(const toml::Table &root);

} // namespace zarvo::config
