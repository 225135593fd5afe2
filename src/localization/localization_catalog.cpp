#include "src/localization/localization_catalog.h"

#include "src/localization/assemble.h"
#include "src/localization/detail/kit_rules.h"
#include "src/localization/fluent/bundle_setup.h"
#include "src/site/source_files/walk.h"

#include <set>

namespace zarvo::localization {
namespace {

using Error = errors::LocalizationError;
using std::filesystem::path;

// The kit's and the site's files of every configured locale.
struct LoadedLocales {
  ByLocale<LocaleResources> kit;
  ByLocale<LocaleResources> site;
  std::set<std::string, std::less<>> kit_names; // declared by the kit for any locale
};

// The site may have no locales/ folder; the kit must have one.
std::optional<Error> check_top_folder(const path &folder, bool required) {
  const auto type = site::file_type_no_follow(folder);
  if (!type) {
    if (type.error() == std::errc::no_such_file_or_directory) {
      return required ? std::optional<Error>(Error::MissingKitDirectory{folder}) : std::nullopt;
    }
    return Error::Inspect{folder, diagnostics::SystemError(type.error())};
  }
  if (*type == site::FileType::symlink) {
    return Error::Symlink{folder};
  }
  if (*type != site::FileType::directory) {
    return required ? Error(Error::MissingKitDirectory{folder})
                    : Error(Error::NotDirectory{folder});
  }
  return std::nullopt;
}

std::expected<LoadedLocales, Error> load_locales(const path &locales_dir, const KitMessages *kit,
                                                 const std::vector<errors::Locale> &locales,
                                                 const path &site_root) {
  LoadedLocales loaded;
  for (const errors::Locale &locale : locales) {
    const std::string folder = errors::to_string(locale);
    LocaleResources kit_files;
    if (kit != nullptr) {
      auto read = load_locale_resources(kit->locales_dir / folder, locale, site_root);
      if (!read) {
        return std::unexpected(std::move(read.error()));
      }
      if (auto refused = detail::check_kit_prefix(read->declarations, kit->message_prefix)) {
        return std::unexpected(std::move(*refused));
      }
      for (const auto &[name, origin] : read->declarations) {
        loaded.kit_names.insert(name);
      }
      kit_files = std::move(*read);
    }
    auto site_files = load_locale_resources(locales_dir / folder, locale, site_root);
    if (!site_files) {
      return std::unexpected(std::move(site_files.error()));
    }
    loaded.kit.insert_or_assign(locale, std::move(kit_files));
    loaded.site.insert_or_assign(locale, std::move(*site_files));
  }
  return loaded;
}

// The four file sets of a locale's bundle in override order: the default
// locale's kit and site files, then, for another locale, its own.
std::vector<const LocaleResources *> sources_of(const LoadedLocales &loaded,
                                                const errors::Locale &locale,
                                                const errors::Locale &default_locale) {
  std::vector<const LocaleResources *> sources{&loaded.kit.at(default_locale),
                                               &loaded.site.at(default_locale)};
  if (locale != default_locale) {
    sources.push_back(&loaded.kit.at(locale));
    sources.push_back(&loaded.site.at(locale));
  }
  return sources;
}

bool is_loaded(const LoadedLocales &loaded, const errors::Locale &locale) {
  return loaded.kit.contains(locale) && loaded.site.contains(locale);
}

// Fills the catalogue's maps for one locale.
// Sets `name` to `value` in `map`, searching onwards from `from`, which no
// greater name than `name` precedes: names given in order merge into the
// map in one pass instead of one search each. Gives the entry of `name`.
template <class Map, class Value>
typename Map::iterator assign_in_order(Map &map, typename Map::iterator from,
                                       const std::string &name, const Value &value) {
  while (from != map.end() && from->first < name) {
    ++from;
  }
  if (from != map.end() && from->first == name) {
    from->second = value;
    return from;
  }
  return map.emplace_hint(from, name, value);
}

std::optional<Error> add_locale(LocalizationCatalog &catalog, const LoadedLocales &loaded,
                                const errors::Locale &locale, const path &locales_dir,
                                const KitMessages *kit) {
  const errors::Locale &fallback = catalog.default_locale;
  if (!is_loaded(loaded, locale)) {
    return Error::MissingResolvedLocale{locale};
  }
  if (kit != nullptr) {
    if (auto refused = detail::check_root_overrides(loaded.site.at(locale).declarations,
                                                    kit->message_prefix, loaded.kit_names)) {
      return refused;
    }
  }
  auto bundle = make_locale_bundle(locale, catalog.time_zone, locales_dir);
  if (!bundle) {
    return std::move(bundle.error());
  }
  if (!is_loaded(loaded, fallback)) {
    return Error::MissingResolvedLocale{fallback};
  }
  DeclarationMap &declarations = catalog.declarations[locale];
  auto &providers = catalog.providers[locale];
  const auto sources = sources_of(loaded, locale, fallback);
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const LocaleResources &files = *sources[i];
    add_locale_resources(*bundle, files.files);
    if (files.newest_modified) {
      const auto [entry, added] =
          catalog.newest_modified.try_emplace(locale, *files.newest_modified);
      entry->second = content::newest(entry->second, *files.newest_modified);
    }
    const errors::Locale &provider = i < 2 ? fallback : locale;
    auto declared = declarations.begin();
    auto provided = providers.begin();
    for (const auto &[name, origin] : files.declarations) {
      declared = assign_in_order(declarations, declared, name, origin);
      provided = assign_in_order(providers, provided, name, provider);
    }
  }
  catalog.bundles.emplace(locale, std::move(*bundle));
  return std::nullopt;
}

} // namespace

std::expected<LocalizationCatalog, errors::LocalizationError>
build_localization_catalog(const path &locales_dir, const KitMessages *kit,
                           const std::vector<errors::Locale> &locales,
                           errors::Locale default_locale,
                           std::optional<config::SiteTimeZone> time_zone, const path &site_root) {
  if (auto refused = check_top_folder(locales_dir, false)) {
    return std::unexpected(std::move(*refused));
  }
  if (kit != nullptr) {
    if (auto refused = check_top_folder(kit->locales_dir, true)) {
      return std::unexpected(std::move(*refused));
    }
  }
  auto loaded = load_locales(locales_dir, kit, locales, site_root);
  if (!loaded) {
    return std::unexpected(std::move(loaded.error()));
  }
  LocalizationCatalog catalog{std::move(time_zone), std::move(default_locale), {}, {}, {}, {}, {}};
  for (const errors::Locale &locale : locales) {
    if (auto refused = add_locale(catalog, *loaded, locale, locales_dir, kit)) {
      return std::unexpected(std::move(*refused));
    }
  }
  assemble_message_catalog(catalog);
  return catalog;
}

} // namespace zarvo::localization
