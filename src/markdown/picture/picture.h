// Picture directives: a light and a dark variant of one image, written as a
// paragraph of its own:
//
//   :::picture
//   alt = 'Build graph'
//   light = 'asset:img/graph.png'
//   dark = 'asset:img/graph-dark.png'
//   width = 640
//   :::
//
// and written as a <picture> whose dark <source> the browser takes when the
// reader prefers a dark colour scheme.
#pragma once

#include "src/markdown/error.h"
#include "src/markdown/event_list.h"
#include "src/markdown/scope.h"

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace zarvo::markdown {

struct PictureDirective {
  std::string alt;
  ResolvedAsset light;
  ResolvedAsset dark;
  std::optional<std::string> caption;     // as written, never blank
  std::optional<std::string> class_names; // tokens joined by single spaces
  std::optional<Dimensions> dimensions;
};

// Reads the block `text`, which stands at `base` in the Markdown text.
// Nothing when the text does not open with a picture line; otherwise the
// checked picture or its first InvalidPicture error.
std::expected<std::optional<PictureDirective>, MarkdownError>
parse_picture_directive(std::string_view text, std::size_t base, const PageScope *asset_scope);

// The HTML of a picture, as a figure when it has a caption. The URLs, alt
// and class go through the attribute escaping; the caption escapes only &,
// < and >. Ends with a line feed.
std::string write_picture_html(std::string_view light_url, std::string_view dark_url,
                               std::string_view alt, const std::optional<std::string> &caption,
                               const std::optional<std::string> &class_names,
                               const std::optional<Dimensions> &dimensions);

// Replaces every paragraph of `events` that is a picture block of `text` by
// one raw HTML block of its picture, with the paragraph's range.
std::expected<EventList, MarkdownError>
expand_picture_directives(std::string_view text, EventList events, const PageScope *asset_scope);

} // namespace zarvo::markdown
