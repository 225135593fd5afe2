/*
 * Turns "asset:" and "page:" destinations into URLs through the scopes passed in and copies
 * everything else through. Images and links both end in the asset rewrite after dealing with the
 * page prefix in their own way. A failed lookup becomes an error that carries the caller's range
 * and the reference as written.
 */
#include "src/markdown/passes/links.h"

#include <algorithm>

namespace zarvo::markdown {
namespace {

constexpr std::string_view kAsset = "asset:";
constexpr std::string_view kPage = "page:";

} // namespace

std::expected<std::string, MarkdownError>
rewrite_asset_link(std::string_view destination, SourceRange range, const PageScope *asset_scope) {
  if (!asset_scope || !destination.starts_with(kAsset)) {
    return std::string(destination);
  }
  // Everything after the prefix is the id, including any "?" or "#", which only page links split
  // off.
  const std::string_view id = destination.substr(kAsset.size());
  auto asset = asset_scope->resolve_asset_reference(id, false);
  if (!asset) {
    return std::unexpected(AssetReference{range, std::string(id), std::move(asset.error())});
  }
  return std::move(asset->url);
}

std::expected<std::string, MarkdownError>
resolve_image_source_reference(std::string_view source, SourceRange range,
                               const PageScope *asset_scope) {
  // Tested before any scope is consulted, so a page reference is refused as an image even when no
  // asset scope is given.
  if (source.starts_with(kPage)) {
    return std::unexpected(PageReference{range, false, std::string(source.substr(kPage.size())),
                                         "a page reference cannot be used as an image source"});
  }
  return rewrite_asset_link(source, range, asset_scope);
}

std::expected<std::string, MarkdownError> resolve_markdown_link(std::string_view destination,
                                                                SourceRange range,
                                                                const PageScope *asset_scope,
                                                                const PageScope *page_scope) {
  if (!destination.starts_with(kPage)) {
    return rewrite_asset_link(destination, range, asset_scope);
  }
  if (!page_scope) {
    return std::string(destination);
  }
  const std::string_view target = destination.substr(kPage.size());
  // Without a "?" or "#" the search gives npos, and min turns that into the full length, leaving
  // an empty suffix. For "page:en:guide?x#top" the cut is at 8, which gives locale "en", page
  // "guide" and the suffix "?x#top".
  const std::size_t suffix_at = std::min(target.find_first_of("?#"), target.size());
  const std::string_view reference = target.substr(0, suffix_at);
  std::optional<std::string_view> locale;
  std::string_view page_id = reference;
  // The suffix is already gone, so a colon in a fragment is not taken for a locale separator. Only
  // the first colon splits: "en:a:b" asks for page "a:b". Without a colon, locale stays unset,
  // which differs from the empty locale of ":guide".
  if (const std::size_t colon = reference.find(':'); colon != std::string_view::npos) {
    locale = reference.substr(0, colon);
    page_id = reference.substr(colon + 1);
  }
  auto url = page_scope->resolve_page_reference(page_id, locale);
  if (!url) {
    return std::unexpected(PageReference{range, url.error().draft, std::string(target),
                                         std::move(url.error().reason)});
  }
  return std::move(*url) + std::string(target.substr(suffix_at));
}

} // namespace zarvo::markdown
