/*
 * Builds the catalogue in two passes over the configured locales and stops at the first failure.
 * The first pass reads the files and gathers the kit's names; the second fills the bundles and
 * tables of each locale from them. Between the two, the loaded files move into shared storage,
 * because the declaration tables keep pointers into them. The message entries start with a null
 * usage, and a last step over the whole catalogue completes them.
 */
#include "src/localization/localization_catalog.h"

#include "src/files/walk.h"
#include "src/localization/assemble.h"
#include "src/localization/bundle_setup.h"
#include "src/localization/kit_rules.h"

#include <set>

namespace zarvo::localization {
namespace {

using Error = errors::LocalizationError;
using std::filesystem::path;

// The kit's and the site's files of every configured locale.
struct LoadedLocales {
  ByLocale<LocaleSources> files;
  std::set<std::string, std::less<>> kit_names; // declared by the kit for any locale
};

// The site may have no locales/ folder; the kit must have one.
std::optional<Error> check_top_folder(const path &folder, bool required) {
  // The type is read without following links, so a link to a folder is refused as a link instead
  // of passing as a folder.
  const auto type = files::file_type_no_follow(folder);
  if (!type) {
    // Only a missing path is excused. Another failure, such as a denied permission, is reported
    // even for the optional site folder.
    if (type.error() == std::errc::no_such_file_or_directory) {
      return required ? std::optional<Error>(Error::MissingKitDirectory{folder}) : std::nullopt;
    }
    return Error::Inspect{folder, diagnostics::SystemError(type.error())};
  }
  if (*type == files::FileType::symlink) {
    return Error::Symlink{folder};
  }
  if (*type != files::FileType::directory) {
    return required ? Error(Error::MissingKitDirectory{folder})
                    : Error(Error::NotDirectory{folder});
  }
  return std::nullopt;
}

std::expected<LoadedLocales, Error> load_locales(const path &locales_dir, const KitMessages *kit,
                                                 const std::vector<bcp47::Locale> &locales,
                                                 const path &site_root) {
  LoadedLocales loaded;
  for (const bcp47::Locale &locale : locales) {
    const std::string folder = bcp47::to_string(locale);
    LocaleResources kit_files;
    // Without a kit, `kit_files` stays empty, so the later steps can treat both cases alike.
    if (kit != nullptr) {
      auto read = load_locale_resources(kit->locales_dir / folder, locale, site_root);
      if (!read) {
        return std::unexpected(std::move(read.error()));
      }
      // This comes before the site's files of the same locale are read, so a misnamed kit message
      // is reported ahead of a syntax error in them.
      if (auto refused = detail::check_kit_prefix(read->declarations, kit->message_prefix)) {
        return std::unexpected(std::move(*refused));
      }
      // The names must be gathered before `*read` is moved from, and over all locales before the
      // override rule runs: the site may override in one locale what the kit declares only in
      // another.
      for (const auto &[name, origin] : read->declarations) {
        loaded.kit_names.insert(name);
      }
      kit_files = std::move(*read);
    }
    auto site_files = load_locale_resources(locales_dir / folder, locale, site_root);
    if (!site_files) {
      return std::unexpected(std::move(site_files.error()));
    }
    loaded.files.insert_or_assign(locale,
                                  LocaleSources{std::move(kit_files), std::move(*site_files)});
  }
  return loaded;
}

// The four file sets of a locale's bundle in override order: the default
// locale's kit and site files, then, for another locale, its own.
std::vector<const LocaleResources *> sources_of(const ByLocale<LocaleSources> &files,
                                                const bcp47::Locale &locale,
                                                const bcp47::Locale &default_locale) {
  // `at` throws for a locale that is not in the map, so the caller checks both locales first. The
  // pointers returned are valid only as long as `files` is.
  const LocaleSources &fallback = files.at(default_locale);
  std::vector<const LocaleResources *> sources{&fallback.kit, &fallback.site};
  if (locale != default_locale) {
    const LocaleSources &own = files.at(locale);
    sources.push_back(&own.kit);
    sources.push_back(&own.site);
  }
  return sources;
}

// Fills the catalogue's tables for one locale.
std::optional<Error> add_locale(LocalizationCatalog &catalog, const ByLocale<LocaleSources> &files,
                                const std::set<std::string, std::less<>> &kit_names,
                                const bcp47::Locale &locale, const path &locales_dir,
                                const KitMessages *kit) {
  const bcp47::Locale &fallback = catalog.default_locale;
  if (!files.contains(locale)) {
    return Error::MissingResolvedLocale{locale};
  }
  if (kit != nullptr) {
    if (auto refused = detail::check_root_overrides(files.at(locale).site.declarations,
                                                    kit->message_prefix, kit_names)) {
      return refused;
    }
  }
  auto bundle = make_locale_bundle(locale, catalog.time_zone, locales_dir);
  if (!bundle) {
    return std::move(bundle.error());
  }
  if (!files.contains(fallback)) {
    return Error::MissingResolvedLocale{fallback};
  }
  const auto sources = sources_of(files, locale, fallback);
  // An upper bound for the tables: a name that is declared in several of the sets counts once for
  // each.
  std::size_t declared_count = 0;
  for (const LocaleResources *source : sources) {
    declared_count += source->declarations.size();
  }
  DeclarationTable &declarations = catalog.declarations[locale];
  auto &entries = catalog.messages[locale];
  declarations.reserve(declared_count);
  entries.reserve(declared_count);
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const LocaleResources &source = *sources[i];
    add_locale_resources(*bundle, source.files);
    // Starts with the first set that has a time and then keeps the newer one: 3000 from the
    // default locale and 2000 from the locale's own files leave 3000.
    if (source.newest_modified) {
      const auto [entry, added] =
          catalog.newest_modified.try_emplace(locale, *source.newest_modified);
      entry->second = files::newest(entry->second, *source.newest_modified);
    }
    // Relies on `sources_of` putting the default locale's two sets first.
    const bool from_default_locale = i < 2;
    for (const auto &[name, origin] : source.declarations) {
      // Later sets replace earlier ones, as in the bundle. For a name in both en and de, the de
      // entry is first marked as coming from the default locale and then as its own. The pointer
      // leads into the catalogue's shared sources.
      declarations.insert_or_assign(name, &origin);
      entries.insert_or_assign(name, CatalogEntry{from_default_locale, nullptr});
    }
  }
  catalog.bundles.emplace(locale, std::move(*bundle));
  return std::nullopt;
}

} // namespace

std::expected<LocalizationCatalog, errors::LocalizationError>
build_localization_catalog(const path &locales_dir, const KitMessages *kit,
                           const std::vector<bcp47::Locale> &locales, bcp47::Locale default_locale,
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
  // The files must reach their final place before `add_locale` takes addresses inside them. Only
  // `files` is moved out of `loaded`; `kit_names` is still used below.
  catalog.sources = std::make_shared<const ByLocale<LocaleSources>>(std::move(loaded->files));
  for (const bcp47::Locale &locale : locales) {
    if (auto refused =
            add_locale(catalog, *catalog.sources, loaded->kit_names, locale, locales_dir, kit)) {
      return std::unexpected(std::move(*refused));
    }
  }
  assemble_message_catalog(catalog);
  return catalog;
}

} // namespace zarvo::localization
