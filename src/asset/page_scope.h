// The asset half of Markdown's PageScope, served by the catalogue: the
// site model derives its page scopes from this class and adds only the
// page references, so that "asset:" links, image sources and pictures
// resolve exactly as the template functions do.
#pragma once

#include "src/asset/references.h"
#include "src/markdown/scope.h"

namespace zarvo::asset {

class CatalogPageScope : public markdown::PageScope {
public:
  explicit CatalogPageScope(AssetContext context) : context_(std::move(context)) {}

  // resolve_markdown_asset in this scope's context.
  std::expected<markdown::ResolvedAsset, std::string>
  resolve_asset_reference(std::string_view id, bool kit_template) const final {
    return resolve_markdown_asset(context_, id, kit_template);
  }

  // The context, for the template functions of the same render.
  const AssetContext &asset_context() const { return context_; }

private:
  AssetContext context_;
};

} // namespace zarvo::asset
