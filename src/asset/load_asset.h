// Adding one file to the asset catalogue: its version, its place among the
// files that reach the same output path, its modification time and, for
// raster images, its size.
#pragma once

#include "src/asset/catalog.h"

#include <expected>
#include <filesystem>

namespace zarvo::asset {

// Catalogues the file at `source` under the logical ID `id` of `locale`,
// published at `output`; `locale_assets` is that locale's map of IDs
// under construction. A file already catalogued at `output` (met again in
// a later locale) only gains the ID. A public kit asset gives way to a
// site file at the same output path; any other two files at one output
// path fail with OutputCollision, one file at two paths with
// SourceOutputConflict. An unreadable modification time fails with Io; an
// image whose size cannot be read is catalogued without one.
std::expected<void, errors::AssetError>
load_asset(AssetCatalog &catalog, const bcp47::Locale &locale, LocaleAssets &locale_assets,
           files::LogicalPath id, output::OutputPath output, const std::filesystem::path &source,
           AssetOrigin origin);

} // namespace zarvo::asset
