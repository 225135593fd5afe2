// The validated [i18n] and [reading_time] tables. Locales are compared as
// parsed values everywhere after this point, never as text.
#pragma once

#include "src/config/failure.h"
#include "src/config/locale_id.h"
#include "src/config/parse/raw_i18n.h"

#include <cstdint>
#include <map>
#include <optional>

namespace zarvo::config {

struct I18nConfig {
  bcp47::Locale default_locale{};
  // Every configured locale with its direction, by language, script,
  // region and variants; always holds the default locale.
  std::map<bcp47::Locale, TextDirection> locales{};
};

struct ReadingTimeConfig {
  // Empty without [reading_time]; otherwise one positive rate for every
  // configured locale and no other.
  std::map<bcp47::Locale, std::uint64_t> words_per_minute;
};

// The default locale, every locale key in byte order, then that there is
// at least one locale and that the default is among them.
Checked<I18nConfig> validate_i18n_config(const RawI18nConfig &raw);

// Only for a present [reading_time]: every key in byte order, then that
// every configured locale has a rate.
Checked<ReadingTimeConfig> validate_reading_time(const I18nConfig &i18n,
                                                 const Spanned<RawReadingTimeConfig> &raw);

} // namespace zarvo::config
