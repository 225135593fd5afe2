/*
 * Reads the document's root table into one record by giving each top-level key to the reader of
 * its own table. The root goes through the same generic record reading as a nested table, so
 * unknown keys, missing keys and failures without a span are treated alike at both levels. The
 * order of the declarations shows in messages, while the order of reading comes from the table.
 */
#include "src/config/parse/raw_site_config.h"

#include "src/config/parse/detail/field_readers.h"
#include "src/config/parse/record_reader.h"

namespace zarvo::config {
namespace {

const RecordReader<RawSiteConfig> &document_reader() {
  using R = RawSiteConfig;
  // reading_time, series and sitemap are wrapped in `spanned` because their members hold the
  // table's own span beside its contents; the other members have no place for one.
  static const RecordReader<R> reader =
      RecordReader<R>("RawSiteConfig")
          .key("site", Presence::defaulted, into(&R::site, read_raw_site_table))
          .key("build", Presence::defaulted, into(&R::build, read_raw_build_table))
          .key("assets", Presence::defaulted, into(&R::assets, read_raw_assets_table))
          .key("licensing", Presence::defaulted, into(&R::licensing, deserialize_licensing_config))
          .key("markdown", Presence::defaulted, into(&R::markdown, read_raw_markdown_table))
          .key("reading_time", Presence::optional,
               into(&R::reading_time, parse::detail::spanned(read_raw_reading_time_table)))
          .key("i18n", Presence::required, into(&R::i18n, read_raw_i18n_table))
          .key("collections", Presence::defaulted,
               into(&R::collections, read_raw_collections_table))
          .key("taxonomies", Presence::defaulted, into(&R::taxonomies, read_raw_taxonomies_table))
          .key("series", Presence::optional,
               into(&R::series, parse::detail::spanned(read_raw_series_table)))
          .key("sitemap", Presence::optional,
               into(&R::sitemap, parse::detail::spanned(read_raw_sitemap_table)))
          .key("feeds", Presence::defaulted, into(&R::feeds, read_raw_feeds_table))
          .key("search", Presence::defaulted, into(&R::search, read_raw_search_table))
          .key("renderers", Presence::defaulted, into(&R::renderers, read_renderer_profiles))
          .key("kit", Presence::optional, into(&R::kit, read_raw_kit_table));
  return reader;
}

} // namespace

ReadResult<RawSiteConfig> read_raw_site_config(const toml::Table &root) {
  return document_reader().read(root.as_value());
}

} // namespace zarvo::config
