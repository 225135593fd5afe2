#include "src/site/model/asset_inputs.h"

#include "src/errors/locale.h"
#include "src/site/model/invariant.h"

namespace zarvo::site {
std::map<config::Locale, asset::LocaleAssetSources>
gather_locale_asset_inputs(const std::filesystem::path &content_root, const PageCatalog &content,
                           const LocalePrefixes &prefixes, const asset::KitAssetInventory *kit) {
  std::map<config::Locale, asset::LocaleAssetSources> inputs;
  const bool shared = !content.assets_listing.empty();
  for (const auto &[locale, prefix] : prefixes) {
    inputs.insert_or_assign(locale, asset::LocaleAssetSources{
                                        content_root / errors::to_string(locale),
                                        entry_of(content.locale_listings, locale),
                                        &content.claimed_files,
                                        prefix,
                                        shared ? std::optional(content.assets_path) : std::nullopt,
                                        content.assets_listing,
                                        kit,
                                    });
  }
  return inputs;
}

} // namespace zarvo::site
