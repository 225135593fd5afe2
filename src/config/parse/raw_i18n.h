// The raw [i18n] and [reading_time] tables of zarvo.toml. Locale tags are
// kept as written, with the spans of their keys; they are parsed and
// compared only by the validation.
#pragma once

#include "src/config/parse/enums.h"
#include "src/config/parse/values.h"

#include <cstdint>
#include <string>

namespace zarvo::config {

// One i18n.locales.<tag> table.
struct RawLocaleSettings {
  Spanned<TextDirection> direction;
};

// [i18n], the one table every zarvo.toml must have.
struct RawI18nConfig {
  Spanned<std::string> default_locale;
  NamedMap<RawLocaleSettings> locales; // by the bytes of the tag
};

// [reading_time]: words read per minute, by locale tag.
struct RawReadingTimeConfig {
  NamedMap<Spanned<std::uint64_t>> words_per_minute;
};

ReadResult<RawI18nConfig> read_raw_i18n_table(const toml::Value &value);
ReadResult<RawReadingTimeConfig> read_raw_reading_time_table(const toml::Value &value);

} // namespace zarvo::config
