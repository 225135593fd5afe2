/*
 * Builds the folder record of each configured locale from the content root, and finds one again by
 * its exact tag with a linear search.
 */
#include "src/site/locales/locale_folders.h"

namespace zarvo::site {

std::vector<LocaleFolder> locale_folders(const std::filesystem::path &content_root,
                                         const config::I18nConfig &i18n) {
  std::vector<LocaleFolder> folders;
  folders.reserve(i18n.locales.size());
  for (const auto &[locale, direction] : i18n.locales) {
    std::string tag = bcp47::to_string(locale);
    // Segment and path are both taken from `tag` before the push below moves it away. With `en` as
    // default, the path ends in en but the segment is empty.
    std::string segment = locale == i18n.default_locale ? std::string() : tag;
    std::filesystem::path path = content_root / tag;
    folders.push_back({locale, std::move(tag), std::move(path), std::move(segment)});
  }
  return folders;
}

const LocaleFolder *find_locale_folder(const std::vector<LocaleFolder> &folders,
                                       std::string_view name) {
  for (const LocaleFolder &folder : folders) {
    if (folder.tag == name) {
      return &folder;
    }
  }
  return nullptr;
}

} // namespace zarvo::site
