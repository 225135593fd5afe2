// Renderer markers: the prepared outputs of a content's renderer requests.
// Model-time preparation puts each marker text in place of its request; the
// pass chain puts the marker's HTML in place of the marker text.
#pragma once

#include "src/markdown/event_list.h"

#include <span>
#include <string>

namespace zarvo::markdown {

struct RendererMarker {
  std::string marker; // the bare text that stands in the prepared Markdown
  std::string html;   // what replaces it at render time
  bool block = false;
};

// A paragraph that is exactly a block marker's text becomes one raw HTML
// block of its HTML. Every other occurrence of a marker text in a text event,
// block or inline, becomes inline HTML between the text pieces (the earliest
// occurrence first; on a tie the marker listed first). Events made from one
// event keep its range.
EventList substitute_markdown_markers(EventList events, std::span<const RendererMarker> markers);

} // namespace zarvo::markdown
