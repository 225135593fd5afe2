/*
 * Reads the series, sitemap and feeds tables, each through its own public function. Series and
 * sitemap are single records, whereas feeds is a map in which read_feed handles one entry; series
 * definitions form such a map inside their record. Key presence decides whether an absent key is
 * an error, an empty optional or the default set in the struct.
 */
#include "src/config/parse/raw_series.h"

#include "src/config/parse/detail/field_readers.h"
#include "src/config/parse/record_reader.h"

namespace zarvo::config {
namespace {

ReadResult<RawSeriesDefinition> read_series_definition(const toml::Value &value) {
  using R = RawSeriesDefinition;
  static const RecordReader<R> reader =
      RecordReader<R>("RawSeriesDefinition")
          .key("title_key", Presence::required, into(&R::title_key, read_text))
          .key("description_key", Presence::optional, into(&R::description_key, read_text));
  return reader.read(value);
}

// Accepts a value of any kind and has no failing path, leaving the judgement to validation. A
// table such as { a = 1 } yields Kind::table and no date_time; its contents are not kept.
ReadResult<Spanned<RawAnyValue>> read_any_value(const toml::Value &value) {
  Spanned<RawAnyValue> any{{value.kind(), std::nullopt}, value.span()};
  if (value.is_date_time()) {
    any.value.date_time = value.as_date_time();
  }
  return any;
}

ReadResult<RawFeedDefinition> read_feed(const toml::Value &value) {
  using R = RawFeedDefinition;
  // limit is defaulted, not optional: when absent it stays 20 with an empty span, whereas a
  // written 0 is kept as 0.
  static const RecordReader<R> reader =
      RecordReader<R>("RawFeedDefinition")
          .key("collection", Presence::required, into(&R::collection, read_text))
          .key("path", Presence::required, into(&R::path, read_text))
          .key("title_key", Presence::required, into(&R::title_key, read_text))
          .key("subtitle_key", Presence::optional, into(&R::subtitle_key, read_text))
          .key("limit", Presence::defaulted, into(&R::limit, parse::detail::read_usize))
          .key("empty_updated", Presence::optional, into(&R::empty_updated, read_any_value))
          .key("empty_authors", Presence::optional,
               into(&R::empty_authors, parse::detail::read_text_list));
  return reader.read(value);
}

} // namespace

ReadResult<RawSeriesConfig> read_raw_series_table(const toml::Value &value) {
  using R = RawSeriesConfig;
  // definitions is required, but an empty table will do. per_page has no default, unlike the limit
  // of a feed.
  static const RecordReader<R> reader =
      RecordReader<R>("RawSeriesConfig")
          .key("path", Presence::required, into(&R::path, read_text))
          .key("index_template", Presence::required, into(&R::index_template, read_text))
          .key("listing_template", Presence::required, into(&R::listing_template, read_text))
          .key("index_title_key", Presence::required, into(&R::index_title_key, read_text))
          .key("index_description_key", Presence::optional,
               into(&R::index_description_key, read_text))
          .key("per_page", Presence::required, into(&R::per_page, parse::detail::read_usize))
          .key("sitemap", Presence::optional, into(&R::sitemap, read_bool))
          .key("definitions", Presence::required,
               into(&R::definitions, parse::detail::named_map(read_series_definition)));
  return reader.read(value);
}

// With both keys optional, a bare [sitemap] reads successfully with neither set, so the caller can
// still see that the table was there.
ReadResult<RawSitemapConfig> read_raw_sitemap_table(const toml::Value &value) {
  using R = RawSitemapConfig;
  static const RecordReader<R> reader =
      RecordReader<R>("RawSitemapConfig")
          .key("hreflang", Presence::optional, into(&R::hreflang, read_bool))
          .key("include_pagers", Presence::optional, into(&R::include_pagers, read_bool));
  return reader.read(value);
}

// The names are free, so an unknown key can only be reported inside an entry.
ReadResult<NamedMap<RawFeedDefinition>> read_raw_feeds_table(const toml::Value &value) {
  return read_named_map(value, read_feed);
}

} // namespace zarvo::config
