/*
 * Fills the site, build and assets records by declaring their keys to a RecordReader and running
 * it on the given value. Each reader is a function-local static, built on the first call and
 * reused afterwards. The order of the key calls matters: it fixes the array form and the order of
 * names in messages.
 */
#include "src/config/parse/raw_site.h"

#include "src/config/parse/detail/field_readers.h"
#include "src/config/parse/record_reader.h"

namespace zarvo::config {

ReadResult<RawSiteSettings> read_raw_site_table(const toml::Value &value) {
  using R = RawSiteSettings;
  // `site = []` fails although base_path has a default: a short array may end only before
  // defaulted keys, and origin is optional.
  static const RecordReader<R> reader =
      RecordReader<R>("RawSiteSettings")
          .key("base_path", Presence::defaulted, into(&R::base_path, read_text))
          .key("origin", Presence::optional, into(&R::origin, read_text))
          .key("time_zone", Presence::optional, into(&R::time_zone, read_text));
  return reader.read(value);
}

ReadResult<RawBuildConfig> read_raw_build_table(const toml::Value &value) {
  using R = RawBuildConfig;
  static const RecordReader<R> reader =
      RecordReader<R>("RawBuildConfig")
          .key("output_dir", Presence::defaulted, into(&R::output_dir, read_text));
  return reader.read(value);
}

ReadResult<RawAssetConfig> read_raw_assets_table(const toml::Value &value) {
  using R = RawAssetConfig;
  static const RecordReader<R> reader =
      RecordReader<R>("RawAssetConfig")
          .key("integrity", Presence::optional,
               into(&R::integrity,
                    parse::detail::plain_enum<IntegrityAlgorithm>(integrity_algorithm_names)));
  return reader.read(value);
}

} // namespace zarvo::config
