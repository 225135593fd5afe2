/*
 * Loads the shared tree, then one tree per configured locale, and passes on the first error
 * unchanged. The names left out of the shared tree and the folders read afterwards both come from
 * bcp47::to_string, so the two loads agree on which folders belong to locales.
 */
#include "src/data/site_data.h"

namespace zarvo::data {

std::expected<SiteData, DataError> load_site_data(const std::filesystem::path &data_dir,
                                                  const config::I18nConfig &i18n,
                                                  const std::filesystem::path &site_root) {
  std::set<std::string> locale_names;
  for (const auto &[locale, direction] : i18n.locales) {
    locale_names.insert(bcp47::to_string(locale));
  }
  auto shared = load_data_tree(data_dir, locale_names, site_root);
  if (!shared) {
    return std::unexpected(std::move(shared.error()));
  }
  SiteData data{std::move(*shared), {}};
  for (const auto &[locale, direction] : i18n.locales) {
    // A missing folder loads as an empty tree, so on success each configured locale has an entry.
    auto tree = load_data_tree(data_dir / bcp47::to_string(locale), {}, site_root);
    if (!tree) {
      return std::unexpected(std::move(tree.error()));
    }
    data.locales.emplace(locale, std::move(*tree));
  }
  return data;
}

} // namespace zarvo::data
