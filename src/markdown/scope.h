// What Markdown rendering asks of the page being rendered: its assets and
// the pages it may link to. The site model gives each page a PageScope; the
// pass chain and the analysis take it twice, once as the asset scope (for
// "asset:" targets, image sources and pictures) and once as the page scope
// (for "page:" targets), either of which may be absent.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace zarvo::markdown {

// An image's detected size in pixels.
struct Dimensions {
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  friend bool operator==(const Dimensions &, const Dimensions &) = default;
};

// An asset of the catalogue that a reference names.
struct ResolvedAsset {
  std::string url;                      // the scope's URL prefix and the asset's output path
  std::optional<Dimensions> dimensions; // absent when the image readers found none
  bool image = false;                   // its media type begins with "image/"
};

// Why a page reference does not resolve.
struct PageLookupFailure {
  bool draft = false; // the page exists but the build leaves drafts out
  std::string reason; // the lookup error's text
};

class PageScope {
public:
  virtual ~PageScope() = default;

  // The asset that `id` names in the catalogue for the scope's locale. A
  // private asset of a kit is refused unless `kit_template` is set. The
  // error is the reason's text: an ID that is not a relative path without
  // ".", ".." or backslashes, one that is not found, a private kit asset.
  virtual std::expected<ResolvedAsset, std::string>
  resolve_asset_reference(std::string_view id, bool kit_template) const = 0;

  // The URL of the rendered page `page_id` in `locale` (the current page's
  // locale when absent).
  virtual std::expected<std::string, PageLookupFailure>
  resolve_page_reference(std::string_view page_id,
                         std::optional<std::string_view> locale) const = 0;
};

} // namespace zarvo::markdown
