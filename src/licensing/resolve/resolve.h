// Resolving the licensing of one build: the records of the [licensing]
// table, then every copied asset's one declaration (a sidecar or a group
// membership) and, when licensing is required, the coverage of them all.
#pragma once

#include "src/asset/catalog.h"
#include "src/config/licensing_config.h"
#include "src/errors/licensing_error.h"
#include "src/licensing/license_texts.h"
#include "src/licensing/licensing_record.h"

#include <expected>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace zarvo::licensing {

// The configured records by ID, each shared by every asset it covers.
using ResolvedRecords = std::map<std::string, std::shared_ptr<const LicensingRecord>, std::less<>>;

// Checks every record's expressions and licence texts, in ID order; a
// failure is a declaration diagnostic in zarvo.toml.
std::expected<ResolvedRecords, errors::LicensingError>
resolve_licensing_records(const LicenseTextSet &texts, const config::LicensingConfig &config,
                          const std::filesystem::path &site_root);

// Reads the sidecars of `content_dir` (strictly) and of `kit_assets_dir`
// (leniently), then applies the groups in order: each member must be a
// copied asset not declared before. With `required`, every copied asset
// must then have a declaration.
std::expected<void, errors::LicensingError>
resolve_asset_licensing(const LicenseTextSet &texts, asset::AssetCatalog &catalog,
                        const std::filesystem::path &content_dir,
                        const std::optional<std::filesystem::path> &kit_assets_dir,
                        const config::LicensingConfig &config, const ResolvedRecords &records,
                        const std::filesystem::path &site_root);

} // namespace zarvo::licensing
