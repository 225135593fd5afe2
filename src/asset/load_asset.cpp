#include "src/asset/load_asset.h"

#include "src/asset/image_size.h"
#include "src/asset/versioned_name.h"
#include "src/diagnostics/system_error.h"
#include "src/files/source_names.h"

namespace zarvo::asset {
namespace {

namespace fs = std::filesystem;
using errors::AssetError;

void note_version(AssetCatalog &catalog, const bcp47::Locale &locale,
                  const files::LogicalPath &id) {
  std::optional<VersionedName> versioned = parse_versioned_name(id);
  if (!versioned) {
    return;
  }
  auto [entry, inserted] = catalog.latest_versions.try_emplace(
      std::pair{locale, std::move(versioned->base)}, versioned->version);
  if (!inserted && entry->second < versioned->version) {
    entry->second = versioned->version;
  }
}

// What becomes of a file whose output path another file holds.
enum class Contest { keep_held, replace_held, collision };

// A public kit asset gives way to the site's file; the site never shares
// an output path with a private kit asset or with itself.
Contest contest(AssetOrigin held, AssetOrigin incoming) {
  if (held == AssetOrigin::KitPrivate || incoming == AssetOrigin::KitPrivate ||
      (held != AssetOrigin::KitPublic && incoming != AssetOrigin::KitPublic)) {
    return Contest::collision;
  }
  return held > incoming ? Contest::keep_held : Contest::replace_held;
}

std::optional<markdown::Dimensions> probe(const files::LogicalPath &id, const fs::path &source) {
  const std::optional<std::string_view> extension = split_file_name(file_name_of(id)).extension;
  const std::optional<ImageFormat> format =
      extension ? image_format_for_extension(*extension) : std::nullopt;
  return format ? read_image_file_dimensions(*format, source) : std::nullopt;
}

// Reads what the record needs of a file not yet catalogued.
std::expected<AssetRecord, AssetError> examine(AssetCatalog &catalog, const files::LogicalPath &id,
                                               const fs::path &source, AssetOrigin origin) {
  auto modified = files::file_modified_time(source);
  if (!modified) {
    return std::unexpected(AssetError::Io{source, diagnostics::SystemError(modified.error())});
  }
  if (!catalog.newest_modified || *catalog.newest_modified < *modified) {
    catalog.newest_modified = *modified;
  }
  return AssetRecord{source, nullptr, probe(id, source), origin};
}

std::expected<void, AssetError> index_source(AssetCatalog &catalog, const fs::path &source,
                                             const output::OutputPath &output) {
  const auto [entry, inserted] = catalog.outputs_by_source.try_emplace(source, output);
  if (!inserted && entry->second != output) {
    return std::unexpected(
        AssetError::SourceOutputConflict{source, entry->second.text(), output.text()});
  }
  return {};
}

// Settles a file whose output path may be held already: true when the
// file only joins the locale's map (it holds the path itself, or a site
// file there overrides it), false when its record is to be stored.
std::expected<bool, AssetError> settle_held(AssetCatalog &catalog, const output::OutputPath &output,
                                            const fs::path &source, AssetOrigin origin) {
  const auto held = catalog.records.find(output);
  if (held == catalog.records.end()) {
    return false;
  }
  if (held->second.source_path == source) {
    return true;
  }
  switch (contest(held->second.origin, origin)) {
  case Contest::keep_held:
    return true;
  case Contest::replace_held:
    catalog.outputs_by_source.erase(held->second.source_path);
    return false;
  case Contest::collision:
    break;
  }
  return std::unexpected(
      AssetError::OutputCollision{output.text(), held->second.source_path, source});
}

} // namespace

std::expected<void, AssetError> load_asset(AssetCatalog &catalog, const bcp47::Locale &locale,
                                           LocaleAssets &locale_assets, files::LogicalPath id,
                                           output::OutputPath output, const fs::path &source,
                                           AssetOrigin origin) {
  if (!files::is_utf8_path_without_backslashes(id.path().native()) ||
      !files::is_utf8_path_without_backslashes(output.text())) {
    return std::unexpected(AssetError::NonUtf8Path{source});
  }
  note_version(catalog, locale, id);
  auto settled = settle_held(catalog, output, source, origin);
  if (!settled) {
    return std::unexpected(std::move(settled.error()));
  }
  if (*settled) {
    locale_assets.insert_or_assign(std::move(id), std::move(output));
    return {};
  }
  auto record = examine(catalog, id, source, origin);
  if (!record) {
    return std::unexpected(std::move(record.error()));
  }
  catalog.records.insert_or_assign(output, std::move(*record));
  if (auto indexed = index_source(catalog, source, output); !indexed) {
    return indexed;
  }
  locale_assets.insert_or_assign(std::move(id), std::move(output));
  return {};
}

} // namespace zarvo::asset
