// The link-resolution scopes of rendering: for each locale, the scope that
// resolves "page:" targets against the rendered pages' output paths and the
// drafts the build leaves out, and the scope of "asset:" targets.
#pragma once

#include "src/markdown/scope_source.h"
#include "src/site/mod/resolved_page.h"
#include "src/site/page/references.h"

#include <memory>
#include <string>

namespace zarvo::site::render {

// The output path text of every page of `index`, the form that page
// references resolve against.
RenderedPages rendered_pages_of(const PageOutputIndex &index);

// Shares the page outputs and the excluded drafts with every scope it makes.
class RenderScopeSource final : public markdown::ScopeSource {
public:
  RenderScopeSource(std::string base_path, std::shared_ptr<const RenderedPages> rendered,
                    std::shared_ptr<const ExcludedDrafts> drafts)
      : base_path_(std::move(base_path)), rendered_(std::move(rendered)),
        drafts_(std::move(drafts)) {}

  // Copied assets are not catalogued yet: every asset reference fails,
  // naming the asset.
  std::unique_ptr<const markdown::PageScope>
  asset_scope(const config::Locale &locale) const override;
  // "page:" targets of `locale` (or of the locale a reference names).
  std::unique_ptr<const markdown::PageScope>
  page_scope(const config::Locale &locale) const override;

private:
  std::string base_path_;
  std::shared_ptr<const RenderedPages> rendered_;
  std::shared_ptr<const ExcludedDrafts> drafts_;
};

} // namespace zarvo::site::render
