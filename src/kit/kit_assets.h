// The listing of the selected kit's assets folder that the build driver
// makes once per build: the files the kit may publish, and the public
// assets its manifest declares, each checked to exist.
#pragma once

#include "src/errors/asset_error.h"
#include "src/kit/load.h"

#include <expected>
#include <filesystem>
#include <map>
#include <string>

namespace zarvo::kit {

struct KitAssetInventory {
  Path assets_dir;
  std::string kit_name;
  // For every declared public asset: its path below assets/ (ordered by
  // components) and the ID as the manifest wrote it.
  std::map<Path, site::LogicalPath> public_assets;
};

// Walks the assets folder without following links (a link anywhere is
// refused, the folder itself must exist), passes over ".license" sidecars
// and files that are not regular, then looks each public asset up among the
// files found: one that is missing is an invalid declaration at its span in
// kit.toml.
std::expected<KitAssetInventory, errors::AssetError> list_kit_assets(const SelectedKit &kit);

} // namespace zarvo::kit
