/*
 * Attaches licensing records to catalogued assets and finds the source file behind an output path.
 * A source path is first mapped to its output path, so both ways of attaching end at the record
 * stored under that output.
 */
#include "src/asset/catalog.h"

namespace zarvo::asset {
namespace {

using errors::AssetError;

std::expected<void, AssetError>
attach(AssetRecord &record, const output::OutputPath &output,
       std::shared_ptr<const licensing::LicensingRecord> licensing) {
  // Checked before the move, so a refused call leaves the first record in place.
  if (record.licensing) {
    return std::unexpected(AssetError::ExistingLicensing{output.text()});
  }
  record.licensing = std::move(licensing);
  return {};
}

} // namespace

const std::filesystem::path &
AssetCatalog::copied_file_source(const output::OutputPath &path) const {
  // The lambda spells out its reference return type: a deduced one would copy the path, and the
  // reference returned here could dangle.
  return output::find_copied_file_source(
      records, path,
      [](const AssetRecord &record) -> const std::filesystem::path & { return record.source_path; },
      "output claims use catalog paths");
}

std::expected<void, AssetError>
set_asset_licensing(AssetCatalog &catalog, const std::filesystem::path &source,
                    std::shared_ptr<const licensing::LicensingRecord> record) {
  const auto output = catalog.outputs_by_source.find(source);
  if (output == catalog.outputs_by_source.end()) {
    return std::unexpected(AssetError::UnknownSource{source});
  }
  return set_asset_licensing(catalog, output->second, std::move(record));
}

std::expected<void, AssetError>
set_asset_licensing(AssetCatalog &catalog, const output::OutputPath &output,
                    std::shared_ptr<const licensing::LicensingRecord> record) {
  const auto found = catalog.records.find(output);
  if (found == catalog.records.end()) {
    return std::unexpected(AssetError::UnknownOutput{output.text()});
  }
  // Passing the stored key makes an error name the path as catalogued.
  return attach(found->second, found->first, std::move(record));
}

} // namespace zarvo::asset
