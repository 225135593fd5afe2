// Where a render's link-resolution scopes come from: for every locale, the
// scope that resolves "asset:" targets, images and pictures, and the scope
// that resolves "page:" targets. The build makes one source from the asset
// catalogue and the rendered pages' output paths; the template functions
// and the render-time preparation of a page's Markdown ask it per render.
#pragma once

#include "src/config/locale_id.h"
#include "src/markdown/scope.h"

#include <memory>

namespace zarvo::markdown {

class ScopeSource {
public:
  virtual ~ScopeSource() = default;

  virtual std::unique_ptr<const PageScope> asset_scope(const bcp47::Locale &locale) const = 0;
  virtual std::unique_ptr<const PageScope> page_scope(const bcp47::Locale &locale) const = 0;
};

// The two scopes of one locale, held for one render.
struct LocaleScopes {
  std::unique_ptr<const PageScope> assets;
  std::unique_ptr<const PageScope> pages;

  // Null parts when there is no source.
  static LocaleScopes of(const ScopeSource *source, const bcp47::Locale &locale) {
    if (source == nullptr) {
      return {};
    }
    return {source->asset_scope(locale), source->page_scope(locale)};
  }
};

} // namespace zarvo::markdown
