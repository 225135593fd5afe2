// The localization catalogue: for every configured locale the Fluent
// bundle of the kit's and the site's messages, where each message is
// declared and which locale provides it, and what each message part needs
// from its arguments. Built once per build, before content loading, and
// read-only afterwards.
#pragma once

#include "src/config/time_zone.h"
#include "src/errors/localization_error.h"
#include "src/files/file_time.h"
#include "src/localization/message_usage.h"
#include "src/localization/resources/locale_resources.h"

#include "lib/fluent/bundle.h"

#include <expected>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zarvo::localization {

// Every map keyed by locale follows the configuration's order of locales.
template <class T> using ByLocale = std::map<bcp47::Locale, T>;

// The kit's and the site's files of one locale.
struct LocaleSources {
  LocaleResources kit;
  LocaleResources site;
};

struct LocalizationCatalog {
  // site.time_zone, for the dates and times of messages; absent without it.
  std::optional<config::SiteTimeZone> time_zone;
  bcp47::Locale default_locale;
  // Every configured locale's files, which the declarations point into.
  std::shared_ptr<const ByLocale<LocaleSources>> sources;
  // The default locale's kit and site files, then the locale's own (kit,
  // then site), later entries replacing earlier ones of the same name.
  ByLocale<fluent::Bundle> bundles;
  // The declaration used in each locale, in the bundles' override order.
  ByLocale<DeclarationTable> declarations;
  // Every declared name of each locale; the provider is the locale itself
  // when its own files declare the name, else the default locale.
  ByLocale<NameTable<CatalogEntry>> messages;
  // The newest file time of the default locale's and the locale's files;
  // no entry when none of them has a file.
  ByLocale<files::FileTime> newest_modified;
};

// The locale that provides `entry` of `locale`: the locale itself or the
// default locale.
inline const bcp47::Locale &provider_of(const LocalizationCatalog &catalog,
                                        const bcp47::Locale &locale, const CatalogEntry &entry) {
  return entry.from_default_locale ? catalog.default_locale : locale;
}

// What the loader reads of a selected kit.
struct KitMessages {
  std::filesystem::path locales_dir; // the kit root joined with "locales"
  std::string message_prefix;        // never empty
};

// Loads and checks the Fluent files of `kit` (null without one) and of the
// site (`locales_dir`, which may be absent) for every configured locale,
// in order, and builds the catalogue; paths are shown relative to
// `site_root`. The first failure ends it: the site's then the kit's
// locales folder; locale by locale, the kit's files, the kit prefix rule
// over the names they declare, the site's files; then locale by locale,
// the root-override rule (a site name with the kit's prefix must be one the
// kit declares for some locale), the locale's Fluent language identifier
// and the bundle's set-up.
std::expected<LocalizationCatalog, errors::LocalizationError>
build_localization_catalog(const std::filesystem::path &locales_dir, const KitMessages *kit,
                           const std::vector<bcp47::Locale> &locales, bcp47::Locale default_locale,
                           std::optional<config::SiteTimeZone> time_zone,
                           const std::filesystem::path &site_root);

} // namespace zarvo::localization
