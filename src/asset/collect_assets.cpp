/*
 * Turns the directory walks of each locale into one asset catalogue. Each accepted entry is given
 * a logical ID and an output path as a Candidate, which Collector::add passes on to load_asset.
 * The catalogue is shared by all locales, while the table of IDs is made anew for each and moved
 * into the catalogue when that locale is done. Errors travel up as values, and the first one
 * discards the partly filled catalogue.
 */
#include "src/asset/collect_assets.h"

#include "src/asset/load_asset.h"
#include "src/files/source_names.h"

namespace zarvo::asset {
namespace {

namespace fs = std::filesystem;
using errors::AssetError;
using files::FileType;

// One file's three names, ready for load_asset.
struct Candidate {
  files::LogicalPath id;
  output::OutputPath output;
};

// The locale being collected: where accepted files go.
struct Collector {
  // All three are borrowed, so a Collector must not outlive the loop turn that made it.
  AssetCatalog &catalog;
  const bcp47::Locale &locale;
  LocaleAssets &assets;

  // Takes the candidate still wrapped in its result, so that a caller has one error to check for
  // both naming and loading.
  std::expected<void, AssetError> add(std::expected<Candidate, AssetError> candidate,
                                      const fs::path &source, AssetOrigin origin) {
    if (!candidate) {
      return std::unexpected(std::move(candidate.error()));
    }
    return load_asset(catalog, locale, assets, std::move(candidate->id),
                      std::move(candidate->output), source, origin);
  }
};

bool is_listed_file(const files::WalkEntry &entry) {
  return entry.type == FileType::regular && !is_license_sidecar(entry.name());
}

// The output path of `id` below `prefix`.
std::expected<Candidate, AssetError> place(files::LogicalPath id, const std::string &prefix,
                                           const fs::path &source) {
  // With prefix "fr", guide/a.svg becomes fr/guide/a.svg. An empty prefix must add no slash, which
  // would make the path absolute.
  std::string text = id.path().native();
  if (!prefix.empty()) {
    text = prefix + "/" + text;
  }
  auto output = output::validate_output_path(text);
  if (!output) {
    return std::unexpected(AssetError::InvalidOutputPath{source, text, std::move(output.error())});
  }
  return Candidate{std::move(id), std::move(*output)};
}

// Makes a candidate whose output path is the same as its ID. `invalid` is the path named when the
// text cannot be an ID, `source` the one named when the output path is refused.
std::expected<Candidate, AssetError> logical(const fs::path &text, const fs::path &invalid,
                                             const fs::path &source) {
  std::optional<files::LogicalPath> id = files::make_logical_path(text);
  if (!id) {
    return std::unexpected(AssetError::NonUtf8Path{invalid});
  }
  return place(std::move(*id), "", source);
}

std::expected<Candidate, AssetError>
kit_candidate(const KitAssetInventory &kit, const fs::path &relative, const fs::path &source) {
  // A declared ID replaces the whole path: css/site.css declared as assets/css/site.css is
  // published there, while an undeclared js/app.js of the kit "doc" goes to
  // kit/doc/assets/js/app.js.
  if (const auto declared = kit.public_assets.find(relative); declared != kit.public_assets.end()) {
    return logical(declared->second.path(), source, source);
  }
  return logical(fs::path("kit") / kit.kit_name / "assets" / relative, kit.assets_dir / relative,
                 source);
}

std::expected<void, AssetError> collect_kit(Collector &into, const KitAssetInventory &kit) {
  for (const files::WalkEntry &entry : kit.entries) {
    if (!is_listed_file(entry)) {
      continue;
    }
    auto relative = asset_path_below(kit.assets_dir, entry.path);
    if (!relative) {
      return std::unexpected(std::move(relative.error()));
    }
    // The same lookup as in kit_candidate. The two must agree, because the origin decides whether
    // a site file may take over this output path.
    const bool public_asset = kit.public_assets.contains(*relative);
    if (auto added = into.add(kit_candidate(kit, *relative, entry.path), entry.path,
                              public_asset ? AssetOrigin::KitPublic : AssetOrigin::KitPrivate);
        !added) {
      return added;
    }
  }
  return {};
}

std::expected<void, AssetError> collect_site(Collector &into, const LocaleAssetSources &sources) {
  for (const files::WalkEntry &entry : sources.site_asset_entries) {
    // Page input names are not tested here: an x.page or _directory.toml below content/assets is
    // copied like other files.
    if (!is_listed_file(entry) || sources.consumed_files->contains(entry.path)) {
      continue;
    }
    // Needs site_assets_dir to be set, which collect_locale checks before calling.
    auto relative = asset_path_below(*sources.site_assets_dir, entry.path);
    if (!relative) {
      return std::unexpected(std::move(relative.error()));
    }
    if (auto added = into.add(logical(fs::path("assets") / *relative, entry.path, entry.path),
                              entry.path, AssetOrigin::ContentAssets);
        !added) {
      return added;
    }
  }
  return {};
}

// Case matters: intro.page is a page input, notes.PAGE an asset.
bool is_page_input_name(std::string_view name) {
  return name == "_directory.toml" || files::file_extension(name) == "page";
}

// The ID carries no locale prefix, only the output path does, so the same ID can lead to a
// different file in each locale.
std::expected<Candidate, AssetError> page_local_candidate(const LocaleAssetSources &sources,
                                                          const fs::path &relative,
                                                          const fs::path &source) {
  std::optional<files::LogicalPath> id = files::make_logical_path(relative);
  if (!id) {
    return std::unexpected(AssetError::NonUtf8Path{source});
  }
  return place(std::move(*id), sources.output_prefix, source);
}

std::expected<void, AssetError> collect_page_local(Collector &into,
                                                   const LocaleAssetSources &sources) {
  for (const files::WalkEntry &entry : sources.content_entries) {
    if (!is_listed_file(entry) || is_page_input_name(entry.name())) {
      continue;
    }
    // Most files here are the pages' own contents, passed over below: their
    // paths are checked as text and never built.
    auto relative = asset_text_below(sources.content_root, entry.path);
    if (!relative) {
      return std::unexpected(std::move(relative.error()));
    }
    // Comes before the test for consumed files, so a badly named page input fails the build as
    // well.
    if (!files::is_utf8_path_without_backslashes(*relative)) {
      return std::unexpected(AssetError::NonUtf8Path{entry.path});
    }
    if (sources.consumed_files->contains(entry.path)) {
      continue;
    }
    if (auto added = into.add(page_local_candidate(sources, fs::path(*relative), entry.path),
                              entry.path, AssetOrigin::PageLocal);
        !added) {
      return added;
    }
  }
  return {};
}

// The kit goes first, so in the first locale a site file meets the public kit asset already
// catalogued at its output path and replaces it. In later locales the kit asset meets the site
// file's record instead, and load_asset has to make it give way.
std::expected<void, AssetError> collect_locale(Collector &into, const LocaleAssetSources &sources) {
  if (sources.kit_assets) {
    if (auto kit = collect_kit(into, *sources.kit_assets); !kit) {
      return kit;
    }
  }
  if (sources.site_assets_dir) {
    if (auto site_assets = collect_site(into, sources); !site_assets) {
      return site_assets;
    }
  }
  return collect_page_local(into, sources);
}

} // namespace

std::expected<AssetCatalog, AssetError>
collect_assets(const std::map<bcp47::Locale, LocaleAssetSources> &locales) {
  AssetCatalog catalog;
  for (const auto &[locale, sources] : locales) {
    LocaleAssets assets;
    Collector into{catalog, locale, assets};
    if (auto collected = collect_locale(into, sources); !collected) {
      return std::unexpected(std::move(collected.error()));
    }
    // `into` refers to `assets`, so the move has to wait until the locale's last file is added.
    catalog.assets_by_locale.insert_or_assign(locale, std::move(assets));
  }
  // The map's keys give each output path once, in PathOrder, however many locales met the same
  // file.
  for (const auto &[output, record] : catalog.records) {
    catalog.output_paths.push_back(output);
  }
  return catalog;
}

} // namespace zarvo::asset
