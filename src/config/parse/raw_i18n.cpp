/*
 * Reads the locale table and the reading speeds into raw structs by declaring their keys on record
 * readers. Locale tags serve as map keys in both tables and pass through as plain text. The two
 * tables are read independently, and nothing here checks that default_locale or a reading speed
 * names a listed locale.
 */
#include "src/config/parse/raw_i18n.h"

#include "src/config/parse/detail/field_readers.h"
#include "src/config/parse/record_reader.h"

namespace zarvo::config {
namespace {

// Called by named_map once for each entry of `locales`, so a failure in one locale fails the whole
// table.
ReadResult<RawLocaleSettings> read_locale_settings(const toml::Value &value) {
  using R = RawLocaleSettings;
  static const RecordReader<R> reader =
      RecordReader<R>("RawLocaleSettings")
          .key("direction", Presence::required,
               into(&R::direction,
                    parse::detail::spanned_enum<TextDirection>(text_direction_names)));
  return reader.read(value);
}

} // namespace

ReadResult<RawI18nConfig> read_raw_i18n_table(const toml::Value &value) {
  using R = RawI18nConfig;
  static const RecordReader<R> reader =
      RecordReader<R>("RawI18nConfig")
          .key("default_locale", Presence::required, into(&R::default_locale, read_text))
          .key("locales", Presence::required,
               into(&R::locales, parse::detail::named_map(read_locale_settings)));
  return reader.read(value);
}

ReadResult<RawReadingTimeConfig> read_raw_reading_time_table(const toml::Value &value) {
  using R = RawReadingTimeConfig;
  // The speeds sit one level down, under `words_per_minute`, and each is an unsigned 64-bit number
  // with its own span.
  static const RecordReader<R> reader =
      RecordReader<R>("RawReadingTimeConfig")
          .key("words_per_minute", Presence::required,
               into(&R::words_per_minute, parse::detail::named_map(parse::detail::read_u64)));
  return reader.read(value);
}

} // namespace zarvo::config
