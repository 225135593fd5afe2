// The data trees of a build: the shared tree of data/, which leaves out the
// folders named like configured locales, and one tree per configured locale
// from data/<locale>.
#pragma once

#include "src/config/i18n_config.h"
#include "src/data/data_tree.h"

#include <expected>
#include <filesystem>
#include <map>

namespace zarvo::data {

struct SiteData {
  DataTree shared;
  std::map<bcp47::Locale, DataTree> locales;
};

// The shared tree first, then the locales in locale order; the first
// failure ends it.
std::expected<SiteData, DataError> load_site_data(const std::filesystem::path &data_dir,
                                                  const config::I18nConfig &i18n,
                                                  const std::filesystem::path &site_root);

} // namespace zarvo::data
