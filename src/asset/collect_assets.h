// Building the asset catalogue of a build: the kit's assets, the site's
// content/assets and the files beside the pages, locale by locale.
#pragma once

#include "src/asset/catalog.h"
#include "src/asset/kit_inventory.h"
#include "src/files/path_set.h"

#include <expected>
#include <filesystem>
#include <map>
#include <set>
#include <span>
#include <string>

namespace zarvo::asset {

// What the site model hands over for one locale; read-only views of what
// content loading and the build driver found.
struct LocaleAssetSources {
  std::filesystem::path content_root;                // the locale's content folder
  std::span<const files::WalkEntry> content_entries; // its sorted walk
  // The page inputs (declared contents, renderer sources); never null.
  const files::PathSet *consumed_files = nullptr;
  std::string output_prefix; // "" for the default locale, else the locale's text
  // content/assets; absent when its listing is empty.
  std::optional<std::filesystem::path> site_assets_dir;
  std::span<const files::WalkEntry> site_asset_entries;
  const KitAssetInventory *kit_assets = nullptr; // null without a kit
};

// Catalogues, for each locale in order, the kit's assets (public ones
// under their declared IDs, the others below kit/<name>/assets), then the
// files of content/assets (below assets/), then the locale's own files
// that are not pages, directory descriptors, licence sidecars or page
// inputs (below the locale's output prefix). Only regular files count.
// The first failure ends the collection.
std::expected<AssetCatalog, errors::AssetError>
collect_assets(const std::map<bcp47::Locale, LocaleAssetSources> &locales);

} // namespace zarvo::asset
