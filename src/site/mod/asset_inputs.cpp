/*
 * Supplies both ends of asset handling for a locale: the records that asset collection reads, and
 * a page scope that resolves Markdown asset references against an asset catalogue. The records
 * point into the page catalogue handed in, so they hold only while it lives. The scope instead
 * owns a share of its catalogue, and answers page lookups with a failure.
 */
#include "src/site/mod/asset_inputs.h"

#include "src/asset/references.h"
#include "src/errors/locale.h"
#include "src/site/mod/invariant.h"

namespace zarvo::site {
namespace {

class AssetCheckScope final : public markdown::PageScope {
public:
  explicit AssetCheckScope(asset::AssetContext context) : context_(std::move(context)) {}

  // The context is fixed at construction, so one scope resolves for one locale only.
  std::expected<markdown::ResolvedAsset, std::string>
  resolve_asset_reference(std::string_view id, bool kit_template) const override {
    return asset::resolve_markdown_asset(context_, id, kit_template);
  }
  // Pages are the page scope's; this scope is never asked for one.
  std::expected<std::string, markdown::PageLookupFailure>
  resolve_page_reference(std::string_view, std::optional<std::string_view>) const override {
    return std::unexpected(markdown::PageLookupFailure{false, "not a page scope"});
  }

private:
  asset::AssetContext context_;
};

} // namespace

std::map<config::Locale, asset::LocaleAssetSources>
gather_locale_asset_inputs(const std::filesystem::path &content_root, const PageCatalog &content,
                           const LocalePrefixes &prefixes, const asset::KitAssetInventory *kit) {
  std::map<config::Locale, asset::LocaleAssetSources> inputs;
  // An empty listing counts as no shared folder: the records then carry nullopt in place of its
  // path.
  const bool shared = !content.assets_listing.empty();
  for (const auto &[locale, prefix] : prefixes) {
    // Fields are set by position, so this order must match the declaration of LocaleAssetSources.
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

std::unique_ptr<const markdown::PageScope>
make_asset_check_scope(std::shared_ptr<const asset::AssetCatalog> catalog, config::Locale locale) {
  // Moving the shared pointer in keeps the catalogue alive for as long as the scope, whatever the
  // caller does with its own.
  return std::make_unique<AssetCheckScope>(
      asset::AssetContext{"/", nullptr, std::move(locale), std::move(catalog), nullptr});
}

} // namespace zarvo::site
