/*
 * Turns the raw locale tables into maps keyed by parsed locale and stops at the first failure. The
 * i18n result has to be built first, because the reading-time check takes its locales as the set
 * to match. Both go through the written keys before they look for what is absent, so a bad key is
 * reported ahead of a missing one.
 */
#include "src/config/i18n_config.h"

namespace zarvo::config {

Checked<I18nConfig> validate_i18n_config(const RawI18nConfig &raw) {
  I18nConfig config;
  if (auto failure = store(config.default_locale,
                           check_config_locale("i18n.default_locale", raw.default_locale))) {
    return std::unexpected(std::move(*failure));
  }
  for (const auto &[key, settings] : raw.locales) {
    auto locale = check_config_locale("i18n.locales key " + key.value, key);
    if (!locale) {
      return std::unexpected(std::move(locale.error()));
    }
    config.locales.emplace(std::move(*locale), settings.direction.value);
  }
  // An empty table would fail the next check too; testing it first gives the more exact message.
  // There is no locale key to point at, so the default locale's span is used.
  if (raw.locales.empty()) {
    return config_failure("i18n.locales must declare at least one locale table",
                          raw.default_locale.span);
  }
  if (!config.locales.contains(config.default_locale)) {
    return config_failure("i18n.locales must include i18n.default_locale", raw.default_locale.span);
  }
  return config;
}

Checked<ReadingTimeConfig> validate_reading_time(const I18nConfig &i18n,
                                                 const Spanned<RawReadingTimeConfig> &raw) {
  ReadingTimeConfig config;
  for (const auto &[key, rate] : raw.value.words_per_minute) {
    const std::string subject = "reading_time.words_per_minute key " + key.value;
    auto locale = check_config_locale(subject, key);
    if (!locale) {
      return std::unexpected(std::move(locale.error()));
    }
    if (!i18n.locales.contains(*locale)) {
      return config_failure("reading_time.words_per_minute names locale " + key.value +
                                ", which is not configured under i18n.locales",
                            key.span);
    }
    if (rate.value == 0) {
      return config_failure("reading_time.words_per_minute values must be positive integers",
                            rate.span);
    }
    config.words_per_minute.emplace(std::move(*locale), rate.value);
  }
  // The loop above admits configured locales only, and this one finds those left out, so together
  // they make both key sets equal. With en and de configured and a rate for en alone, it fails for
  // de.
  for (const auto &[locale, direction] : i18n.locales) {
    if (!config.words_per_minute.contains(locale)) {
      return config_failure("reading_time.words_per_minute must define a positive rate for "
                            "configured locale " +
                                bcp47::to_string(locale),
                            raw.span);
    }
  }
  return config;
}

} // namespace zarvo::config
