// The raw [site], [build] and [assets] tables of zarvo.toml: their keys and
// values as written, before any value is judged.
#pragma once

#include "src/config/parse/enums.h"
#include "src/config/parse/read_error.h"

#include <optional>
#include <string>

namespace zarvo::config {

// [site]: where the built site lives. Any text is read here.
struct RawSiteSettings {
  Spanned<std::string> base_path{"/", {}};
  std::optional<Spanned<std::string>> origin;
  std::optional<Spanned<std::string>> time_zone;
};

// [build]: the output folder relative to the site root.
struct RawBuildConfig {
  Spanned<std::string> output_dir{"public", {}};
};

// [assets]: the digest of integrity values, when asset integrity is wanted.
struct RawAssetConfig {
  std::optional<IntegrityAlgorithm> integrity;
};

// Each reads the value of its top-level key; an absent key reads like an
// empty table, which the caller supplies as the record's defaults.
ReadResult<RawSiteSettings> read_raw_site_table(const toml::Value &value);
ReadResult<RawBuildConfig> read_raw_build_table(const toml::Value &value);
ReadResult<RawAssetConfig> read_raw_assets_table(const toml::Value &value);

} // namespace zarvo::config
