/*
 * Reads three tables of named entries, each through read_named_map with a function that reads one
 * entry. That function passes the entry to a RecordReader, which binds each key to a member of the
 * raw struct and says whether the key may be missing. Failures travel back as the error side of
 * ReadResult. Only shapes are read here: a taxonomy's collection name, for instance, is not looked
 * up among the collections.
 */
#include "src/config/parse/raw_collections.h"

#include "src/config/parse/detail/field_readers.h"
#include "src/config/parse/record_reader.h"

namespace zarvo::config {
namespace {

ReadResult<RawCollectionDefinition> read_collection(const toml::Value &value) {
  using R = RawCollectionDefinition;
  // Built on the first call and reused for each later entry; initialization of a local static is
  // thread-safe.
  static const RecordReader<R> reader =
      RecordReader<R>("RawCollectionDefinition")
          .key("order", Presence::required,
               into(&R::order,
                    parse::detail::spanned_enum<CollectionOrder>(collection_order_names)));
  return reader.read(value);
}

// The inner level of a map of maps: under `counterparts`, the outer key is a group name and each
// inner key maps to one text.
ReadResult<RawCounterpartGroup> read_counterpart_group(const toml::Value &value) {
  return read_named_map(value, read_text);
}

ReadResult<RawTaxonomyDefinition> read_taxonomy(const toml::Value &value) {
  using R = RawTaxonomyDefinition;
  // The order of these calls matters beyond layout: it is the order of the elements when the
  // record is written as an array, and of the names in unknown-field messages. An absent `sitemap`
  // stays an empty optional, which later code can tell from an explicit false.
  static const RecordReader<R> reader =
      RecordReader<R>("RawTaxonomyDefinition")
          .key("collection", Presence::required, into(&R::collection, read_text))
          .key("path", Presence::required, into(&R::path, read_text))
          .key("index_template", Presence::required, into(&R::index_template, read_text))
          .key("term_template", Presence::required, into(&R::term_template, read_text))
          .key("per_page", Presence::required, into(&R::per_page, parse::detail::read_usize))
          .key("sitemap", Presence::optional, into(&R::sitemap, read_bool))
          .key("counterparts", Presence::defaulted,
               into(&R::counterparts, parse::detail::named_map(read_counterpart_group)));
  return reader.read(value);
}

ReadResult<RawSearchDefinition> read_search(const toml::Value &value) {
  using R = RawSearchDefinition;
  // `versioned` may be left out, and the struct's own initializer then supplies true with an empty
  // span, so that span points at no text in the file.
  static const RecordReader<R> reader =
      RecordReader<R>("RawSearchDefinition")
          .key("collections", Presence::required,
               into(&R::collections, parse::detail::read_text_list))
          .key("path", Presence::required, into(&R::path, read_text))
          .key("versioned", Presence::defaulted, into(&R::versioned, read_bool));
  return reader.read(value);
}

} // namespace

ReadResult<NamedMap<RawCollectionDefinition>> read_raw_collections_table(const toml::Value &value) {
  return read_named_map(value, read_collection);
}

ReadResult<NamedMap<RawTaxonomyDefinition>> read_raw_taxonomies_table(const toml::Value &value) {
  return read_named_map(value, read_taxonomy);
}

ReadResult<NamedMap<RawSearchDefinition>> read_raw_search_table(const toml::Value &value) {
  return read_named_map(value, read_search);
}

} // namespace zarvo::config
