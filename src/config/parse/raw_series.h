// The raw [series], [sitemap] and [feeds] tables of zarvo.toml.
#pragma once

#include "src/config/parse/values.h"

#include "lib/toml/date_time.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zarvo::config {

// series.definitions.<id>
struct RawSeriesDefinition {
  Spanned<std::string> title_key;
  std::optional<Spanned<std::string>> description_key;
};

// [series]
struct RawSeriesConfig {
  Spanned<std::string> path;
  Spanned<std::string> index_template;
  Spanned<std::string> listing_template;
  Spanned<std::string> index_title_key;
  std::optional<Spanned<std::string>> index_description_key;
  Spanned<std::uint64_t> per_page;
  std::optional<Spanned<bool>> sitemap;
  NamedMap<RawSeriesDefinition> definitions; // by Series ID
};

// [sitemap]: its presence configures sitemaps.
struct RawSitemapConfig {
  std::optional<Spanned<bool>> hreflang;
  std::optional<Spanned<bool>> include_pagers;
};

// A value of any kind, kept as far as its validation looks at it: its kind
// and, for a date-time, the date-time.
struct RawAnyValue {
  toml::Kind kind = toml::Kind::string;
  std::optional<toml::DateTime> date_time;
};

// feeds.<name>
struct RawFeedDefinition {
  Spanned<std::string> collection;
  Spanned<std::string> path;
  Spanned<std::string> title_key;
  std::optional<Spanned<std::string>> subtitle_key;
  Spanned<std::uint64_t> limit{20, {}};
  std::optional<Spanned<RawAnyValue>> empty_updated;
  std::optional<Spanned<std::vector<Spanned<std::string>>>> empty_authors;
};

ReadResult<RawSeriesConfig> read_raw_series_table(const toml::Value &value);
ReadResult<RawSitemapConfig> read_raw_sitemap_table(const toml::Value &value);
ReadResult<NamedMap<RawFeedDefinition>> read_raw_feeds_table(const toml::Value &value);

} // namespace zarvo::config
