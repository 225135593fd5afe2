/*
 * Makes one record for each configured locale, joining its own content folder and listing with the
 * shared assets folder and kit that all locales have in common.
 */
#include "src/site/model/asset_inputs.h"

#include "lib/bcp47/bcp47.h"
#include "src/site/basics/invariant.h"

namespace zarvo::site {
std::map<bcp47::Locale, asset::LocaleAssetSources>
gather_locale_asset_inputs(const std::filesystem::path &content_root, const PageCatalog &content,
                           const LocalePrefixes &prefixes, const asset::KitAssetInventory *kit) {
  std::map<bcp47::Locale, asset::LocaleAssetSources> inputs;
  // With no shared assets listed, each record gets nullopt for the folder and an empty list of
  // entries.
  const bool shared = !content.assets_listing.empty();
  for (const auto &[locale, prefix] : prefixes) {
    inputs.insert_or_assign(
        locale, asset::LocaleAssetSources{
                    .content_root = content_root / bcp47::to_string(locale),
                    .content_entries = entry_of(content.locale_listings, locale),
                    .consumed_files = &content.claimed_files,
                    .output_prefix = prefix,
                    .site_assets_dir = shared ? std::optional(content.assets_path) : std::nullopt,
                    .site_asset_entries = content.assets_listing,
                    .kit_assets = kit,
                });
  }
  return inputs;
}

} // namespace zarvo::site
