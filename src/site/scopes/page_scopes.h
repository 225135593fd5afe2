// The link-resolution scopes of a build: for each locale, the scope that
// resolves "page:" targets against the rendered pages' output paths and the
// drafts the build leaves out, and the scope of "asset:" targets. The site
// model checks the links of every page's Markdown through them, and
// rendering resolves them again for the templates.
#pragma once

#include "src/asset/references.h"
#include "src/markdown/scope_source.h"
#include "src/site/page/references.h"

#include <memory>
#include <string>

namespace zarvo::site {

// Shares the page outputs and the excluded drafts with every scope it makes.
class SiteScopeSource final : public markdown::ScopeSource {
public:
  // Without a catalogue, every asset reference fails, naming the asset.
  SiteScopeSource(std::string base_path, std::shared_ptr<const PageOutputIndex> rendered,
                  std::shared_ptr<const ExcludedDrafts> drafts)
      : SiteScopeSource(asset::AssetContext{std::move(base_path), nullptr, {}, nullptr, nullptr},
                        std::move(rendered), std::move(drafts)) {}
  // `assets` gives the base path, origin, catalogue and integrity values of
  // asset references; each scope sets its own locale.
  SiteScopeSource(asset::AssetContext assets, std::shared_ptr<const PageOutputIndex> rendered,
                  std::shared_ptr<const ExcludedDrafts> drafts)
      : assets_(std::move(assets)), rendered_(std::move(rendered)), drafts_(std::move(drafts)) {}

  std::unique_ptr<const markdown::PageScope>
  asset_scope(const bcp47::Locale &locale) const override;
  // "page:" targets of `locale` (or of the locale a reference names).
  std::unique_ptr<const markdown::PageScope> page_scope(const bcp47::Locale &locale) const override;

private:
  asset::AssetContext assets_;
  std::shared_ptr<const PageOutputIndex> rendered_;
  std::shared_ptr<const ExcludedDrafts> drafts_;
};

} // namespace zarvo::site
