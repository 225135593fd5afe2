// Subresource-integrity values of the copied assets: the configured
// digest of each file's bytes, computed once per build at the start of
// rendering and shared read-only with every render.
#pragma once

#include "src/asset/catalog.h"
#include "src/config/parse/enums.h"

#include <expected>
#include <map>
#include <memory>
#include <string>

namespace zarvo::asset {

// By output path, the integrity text of the asset published there.
using AssetIntegrityValues = std::map<output::OutputPath, std::string, output::PathOrder>;

// The integrity value of every record of `catalog`, read in path order:
// "sha256-", "sha384-" or "sha512-" followed by the Base64 form of the
// digest of the file's bytes.
// Without an algorithm no file is read and the map is empty. The first
// file that cannot be read ends the walk with Io naming its source path.
std::expected<AssetIntegrityValues, errors::AssetError>
compute_asset_integrity(const AssetCatalog &catalog,
                        std::optional<config::IntegrityAlgorithm> algorithm);

} // namespace zarvo::asset
