// The pass chain: one Markdown text parsed and sent through a fixed chain of
// passes, each taking the whole event list and giving a new one, until the
// list holds everything the HTML writer should write: pictures, renderer
// outputs, heading ids, footnotes, math, resolved "asset:" and "page:"
// targets, task checkboxes, highlighted code and table scroll regions.
#pragma once

#include "src/markdown/error.h"
#include "src/markdown/event_list.h"
#include "src/markdown/passes/markers.h"
#include "src/markdown/scope.h"
#include "src/markdown/settings.h"

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zarvo::markdown {

struct PassInputs {
  const PageScope *asset_scope = nullptr; // for "asset:" targets, images, pictures
  const PageScope *page_scope = nullptr;  // for "page:" targets
  // The page's heading ids; absent: no heading gets an id.
  std::optional<std::span<const std::string>> heading_fragments;
  // The aria-label of table scroll regions; absent: tables are not wrapped.
  std::optional<std::string_view> scroll_message;
  std::span<const RendererMarker> markers;
};

// Runs the chain over `text`: the undefined-footnote check (with footnotes
// on), the task labels (with task lists on), the parse, pictures, renderer
// markers, event rewriting, highlighting and table wrappers. The first
// failure ends it.
std::expected<EventList, MarkdownError> run_markdown_passes(std::string_view text,
                                                            const MarkdownRenderSettings &settings,
                                                            const PassInputs &inputs);

// The chain for a content shown with margin footnotes: the same passes
// without the undefined-footnote check (planning refused undefined
// references), with the task labels always collected, and with footnote
// references and definitions left as parser events.
std::expected<EventList, MarkdownError>
run_margin_footnote_passes(std::string_view text, const MarkdownRenderSettings &settings,
                           const PassInputs &inputs);

// Fails with UndefinedFootnote at the first "[^label]" that the parser left
// as text outside code, inline code, raw HTML and picture paragraphs;
// `events` are those of `text` with source ranges.
std::expected<void, MarkdownError> check_undefined_footnotes(std::string_view text,
                                                             const EventList &events);

} // namespace zarvo::markdown
