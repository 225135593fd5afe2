// The listing of the selected kit's assets folder, made by the build
// driver once a kit is loaded: every entry of the folder, and the public
// assets that the kit manifest declares, each checked to name a file of
// the folder. The asset catalogue reads it for every locale.
#pragma once

#include "src/diagnostics/diagnostic.h"
#include "src/errors/asset_error.h"
#include "src/files/logical_path.h"
#include "src/files/walk.h"
#include "src/kit/public_surface.h"

#include <expected>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zarvo::kit {
struct SelectedKit;
} // namespace zarvo::kit

namespace zarvo::asset {

struct KitAssetInventory {
  std::filesystem::path assets_dir; // kits/<name>/assets below the site root
  // The sorted walk of assets_dir, the folder first; no symbolic links.
  std::vector<files::WalkEntry> entries;
  std::string kit_name;
  // Per path below assets_dir (path order), the ID the manifest declared
  // for it; every key names a regular file of `entries`.
  std::map<std::filesystem::path, files::LogicalPath> public_assets;
};

// What the listing needs of the selected kit.
struct KitAssetSources {
  std::filesystem::path assets_dir;
  std::string kit_name;
  // The kit manifest's name and text; null when the kit kept none.
  const diagnostics::DiagnosticSource *manifest = nullptr;
  std::span<const kit::PublicPath> public_assets; // in declaration order
};

// Lists the kit's assets folder without following links. Fails with
// MissingKitDirectory, Io or KitSymlink for the folder itself, KitWalk,
// KitSymlink for the first link met, OutsideContent or NonUtf8Path for a
// file, MissingKitManifestSource without the manifest's text, and Kit for
// a declaration outside "assets/" or naming no file of the folder.
std::expected<KitAssetInventory, errors::AssetError> list_kit_assets(const KitAssetSources &kit);

// The listing of a loaded kit: its assets folder, name, manifest and
// public assets.
std::expected<KitAssetInventory, errors::AssetError> list_kit_assets(const kit::SelectedKit &kit);

// The path of a walked asset file below `root`, or OutsideContent.
std::expected<std::filesystem::path, errors::AssetError>
asset_path_below(const std::filesystem::path &root, const std::filesystem::path &file);

// The same path as a view into the text `file`, for a caller that may need
// no path of it.
std::expected<std::string_view, errors::AssetError>
asset_text_below(const std::filesystem::path &root, std::string_view file);

// True for a licence sidecar: a file name whose extension is exactly
// "license" (".license" alone has none).
bool is_license_sidecar(std::string_view file_name);

} // namespace zarvo::asset
