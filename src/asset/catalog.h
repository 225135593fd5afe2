// The asset catalogue: every file a build copies verbatim as an asset (the
// selected kit's asset files, the site's content/assets, and the files
// beside the pages of each locale), each with three names: its source path,
// its logical asset ID (looked up per locale) and its output path. Built
// once per build by collect_assets; read-only and shared once the licensing
// step has attached its records.
#pragma once

#include "lib/bcp47/bcp47.h"
#include "src/errors/asset_error.h"
#include "src/files/file_time.h"
#include "src/files/logical_path.h"
#include "src/markdown/scope.h"
#include "src/output/copied_file_set.h"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zarvo::licensing {
// A resolved licensing declaration, attached by the content licensing step.
struct LicensingRecord;
} // namespace zarvo::licensing

namespace zarvo::asset {

using markdown::Dimensions;

// Where an asset comes from. The values are compared: a public kit asset
// gives way to a site file at its output path (see load_asset).
enum class AssetOrigin : std::uint8_t {
  KitPrivate = 0,    // ID and output kit/<kit>/assets/<path>
  KitPublic = 1,     // ID and output as the kit manifest declares it
  ContentAssets = 2, // ID and output assets/<path below content/assets>
  PageLocal = 3,     // ID the path in the locale folder; output below the locale prefix
};

struct AssetRecord {
  std::filesystem::path source_path;
  std::shared_ptr<const licensing::LicensingRecord> licensing; // attached at most once
  std::optional<Dimensions> dimensions;                        // PNG, JPEG, GIF, WebP only
  AssetOrigin origin = AssetOrigin::PageLocal;
};

// One locale's asset IDs, by the bytes of their spelling.
using LocaleAssets = std::map<files::LogicalPath, output::OutputPath>;

class AssetCatalog final : public output::CopiedFileSet {
public:
  // The keys of `records`, set once collection ends.
  std::vector<output::OutputPath> output_paths;
  // The newest modification time of all sources; absent without assets.
  std::optional<files::FileTime> newest_modified;
  std::map<output::OutputPath, AssetRecord, output::PathOrder> records;
  std::map<std::filesystem::path, output::OutputPath> outputs_by_source;
  std::map<bcp47::Locale, LocaleAssets> assets_by_locale;
  // For every versioned asset ID (css/app.css of css/app.v12.css), per
  // locale, the highest version seen.
  std::map<std::pair<bcp47::Locale, files::LogicalPath>, std::uint64_t> latest_versions;

  const std::vector<output::OutputPath> &copied_file_output_paths() const override {
    return output_paths;
  }
  const std::filesystem::path &copied_file_source(const output::OutputPath &path) const override;
};

// Attaches the licensing record of the asset copied from `source`. Fails
// with UnknownSource when no catalogued file has that path and with
// ExistingLicensing when the asset has a record already.
std::expected<void, errors::AssetError>
set_asset_licensing(AssetCatalog &catalog, const std::filesystem::path &source,
                    std::shared_ptr<const licensing::LicensingRecord> record);

// Attaches the licensing record of the asset published at `output`. Fails
// with UnknownOutput when no asset is published there and with
// ExistingLicensing when it has a record already.
std::expected<void, errors::AssetError>
set_asset_licensing(AssetCatalog &catalog, const output::OutputPath &output,
                    std::shared_ptr<const licensing::LicensingRecord> record);

} // namespace zarvo::asset
