/*
 * Makes scopes that answer asset references from a catalogue and page references from the rendered
 * outputs, for one locale each. A single scope type serves both kinds, and a part that was not
 * supplied makes its own lookups fail without affecting the other. The tables are shared by
 * reference count, so a scope stays usable after its source is gone.
 */
#include "src/site/scopes/page_scopes.h"

namespace zarvo::site {
namespace {

// One render's scope: it holds a count on the shared parts it reads.
class SitePageScope final : public markdown::PageScope {
public:
  SitePageScope(asset::AssetContext assets, std::shared_ptr<const PageOutputIndex> rendered,
                std::shared_ptr<const ExcludedDrafts> drafts)
      : assets_(std::move(assets)), rendered_(std::move(rendered)), drafts_(std::move(drafts)) {}

  std::expected<markdown::ResolvedAsset, std::string>
  resolve_asset_reference(std::string_view id, bool kit_template) const override {
    // Without a catalogue the asset resolver is not called at all.
    if (!assets_.catalog) {
      return std::unexpected("asset " + std::string(id) + " was not found");
    }
    return asset::resolve_markdown_asset(assets_, id, kit_template);
  }

  std::expected<std::string, markdown::PageLookupFailure>
  resolve_page_reference(std::string_view page_id,
                         std::optional<std::string_view> locale) const override {
    // Both tables are dereferenced below, so a missing one ends the lookup as a plain failure, not
    // as a draft.
    if (!rendered_ || !drafts_) {
      return std::unexpected(
          markdown::PageLookupFailure{false, "page references are not available"});
    }
    const PageReferenceScope scope{assets_.base_path, assets_.locale, *rendered_, *drafts_};
    auto resolved = site::resolve_page_reference(scope, page_id, locale);
    if (!resolved) {
      const bool draft =
          std::holds_alternative<PageLookupError::ExcludedDraft>(resolved.error().kind);
      return std::unexpected(markdown::PageLookupFailure{draft, resolved.error().text()});
    }
    return std::move(resolved->url);
  }

private:
  asset::AssetContext assets_;
  std::shared_ptr<const PageOutputIndex> rendered_;
  std::shared_ptr<const ExcludedDrafts> drafts_;
};

} // namespace

std::unique_ptr<const markdown::PageScope>
SiteScopeSource::asset_scope(const bcp47::Locale &locale) const {
  return page_scope(locale);
}

std::unique_ptr<const markdown::PageScope>
SiteScopeSource::page_scope(const bcp47::Locale &locale) const {
  // The locale is set on a copy, so the source's own context stays unchanged and scopes for
  // several locales can coexist.
  asset::AssetContext assets = assets_;
  assets.locale = locale;
  return std::make_unique<SitePageScope>(std::move(assets), rendered_, drafts_);
}

} // namespace zarvo::site
