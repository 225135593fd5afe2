// The content folder of each configured locale.
#pragma once

#include "src/config/i18n_config.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zarvo::site {

struct LocaleFolder {
  bcp47::Locale locale;
  std::string tag;            // the canonical text, as in content/<tag>
  std::filesystem::path path; // the content root joined with the tag
  std::string segment;        // empty for the default locale, else the tag
};

// One folder per configured locale, in the order of the locale map
// (language, script, region, variants; an absent subtag first).
std::vector<LocaleFolder> locale_folders(const std::filesystem::path &content_root,
                                         const config::I18nConfig &i18n);

// The folder whose tag is `name` byte for byte, or null.
const LocaleFolder *find_locale_folder(const std::vector<LocaleFolder> &folders,
                                       std::string_view name);

} // namespace zarvo::site
