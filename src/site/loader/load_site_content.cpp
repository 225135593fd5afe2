#include "src/site/loader/load_site_content.h"

#include "src/site/loader/discovery/content_root.h"
#include "src/site/loader/locale_content.h"

namespace zarvo::site {

std::expected<PageCatalog, errors::SiteError> load_site_content(const ContentLoadInputs &inputs) {
  std::vector<LocaleFolder> locales = locale_folders(inputs.content_root, inputs.i18n);
  if (auto checked = check_content_root_entries(inputs.content_root, locales); !checked) {
    return std::unexpected(std::move(checked.error()));
  }
  auto assets = load_content_assets(inputs.content_root);
  if (!assets) {
    return std::unexpected(std::move(assets.error()));
  }
  PageCatalog catalog{std::move(assets->path), std::move(assets->entries), {}};
  for (LocaleFolder &folder : locales) {
    auto locale = load_locale_content(inputs, std::move(folder));
    if (!locale) {
      return std::unexpected(std::move(locale.error()));
    }
    // The locale's page files are found but not loaded: page loading, with
    // the locale's descriptors and subfolder lists, belongs here.
    catalog.locale_listings.emplace(locale->folder.locale, std::move(locale->entries));
  }
  return catalog;
}

} // namespace zarvo::site
