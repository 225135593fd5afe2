// The raw record of a page definition file (*.page): the keys its root
// table may hold, the TOML kinds each accepts, and every value kept with its
// span. Reading checks names, kinds, the required keys of two sub-records
// and integer ranges only; what the values mean is judged by the loader and
// the field rules.
#pragma once

#include "src/config/parse/read_error.h"
#include "src/config/parse/values.h"
#include "src/renderer/renderer_sources.h"
#include "src/site/metadata/authors.h"

#include "lib/toml/document.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zarvo::site {

// One entry of `series`.
struct RawSeriesMembership {
  config::Spanned<std::string> id;
  config::Spanned<std::int64_t> position;
};

// `pagination.navigation`.
struct RawPaginationNavigation {
  config::Spanned<std::uint64_t> window{1, {}};
};

// `pagination`.
struct RawPagination {
  config::Spanned<std::string> collection;
  config::Spanned<std::uint64_t> per_page;
  config::Spanned<std::string> segment{"page", {}};
  RawPaginationNavigation navigation;
};

// The root table. Generic values are handles into the parsed document and
// live as long as it does. An empty list differs from an absent one.
struct RawPage {
  std::optional<config::Spanned<bool>> draft;
  std::optional<toml::Value> template_value;
  std::optional<config::Spanned<std::string>> title;
  std::optional<config::Spanned<std::string>> description;
  std::optional<config::Spanned<std::string>> summary;
  std::optional<RawTextList> authors;
  std::optional<config::Spanned<std::string>> translationid;
  std::optional<toml::Value> date; // retired; read only to be refused
  std::optional<toml::Value> published;
  std::optional<toml::Value> updated;
  std::optional<config::Spanned<bool>> sitemap;
  std::optional<toml::Value> toc;
  std::optional<toml::Value> footnotes;
  std::optional<toml::Value> extra;
  config::NamedMap<config::Spanned<std::string>> content; // by name
  renderer::RawRendererSourceMap render;                  // by name
  config::NamedMap<RawTextList> taxonomies;               // by name
  std::optional<RawTextList> collections;
  std::vector<RawSeriesMembership> series;
  std::optional<toml::Value> weight;
  std::optional<RawPagination> pagination;
  config::Spanned<std::string> suffix{".html", {}};
};

// Each table is read key by key in ascending byte order, the first fault
// ending the reading with the record reader's messages: "unknown field `k`,
// expected one of `draft`, `template`, ... `suffix`" at the key, "invalid
// type: {found}, expected {what}" at the value, "missing field `k`" at the
// table, "invalid length n, expected struct R with m elements" for a short
// array. A `position` beyond the signed 64-bit range, a negative `per_page`
// or `window`: "invalid value: integer `N`, expected i64" (or usize).
config::ReadResult<RawPage> read_raw_page(const toml::Value &root);
config::ReadResult<std::vector<RawSeriesMembership>>
read_series_membership(const toml::Value &value);
config::ReadResult<RawPagination> read_pagination(const toml::Value &value);
config::ReadResult<RawPaginationNavigation> read_pagination_navigation(const toml::Value &value);
config::ReadResult<renderer::RawRendererSourceMap>
read_renderer_source_map(const toml::Value &value);
config::ReadResult<renderer::RawRendererSource> read_renderer_source(const toml::Value &value);

} // namespace zarvo::site
