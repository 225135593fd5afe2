// Link and image destinations that name the site's own assets and pages:
// "asset:<id>", "page:<id>" and "page:<locale>:<id>", each with an optional
// "?query" or "#fragment" kept after a page's URL.
#pragma once

#include "src/markdown/error.h"
#include "src/markdown/scope.h"

#include <expected>
#include <string>
#include <string_view>

namespace zarvo::markdown {

// An "asset:" destination, given an asset scope, becomes the asset's URL, or
// fails with AssetReference at `range`. Anything else comes back unchanged.
std::expected<std::string, MarkdownError>
rewrite_asset_link(std::string_view destination, SourceRange range, const PageScope *asset_scope);

// An image source: "page:" is refused; everything else as rewrite_asset_link.
std::expected<std::string, MarkdownError>
resolve_image_source_reference(std::string_view source, SourceRange range,
                               const PageScope *asset_scope);

// A link destination: "page:" targets resolve through the page scope (and
// stay as written without one); everything else as rewrite_asset_link.
std::expected<std::string, MarkdownError> resolve_markdown_link(std::string_view destination,
                                                                SourceRange range,
                                                                const PageScope *asset_scope,
                                                                const PageScope *page_scope);

} // namespace zarvo::markdown
