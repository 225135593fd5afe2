/*
 * Swaps the marker texts in a Markdown event list for the HTML of their markers. A paragraph whose
 * whole text is a block marker becomes one raw HTML block; in other text events the markers found,
 * block ones included, become inline HTML between the remaining pieces of text. Other events pass
 * through in their order.
 */
#include "src/markdown/render/markers.h"

#include <tuple>

namespace zarvo::markdown {
namespace {

using commonmark::Event;
using commonmark::Kind;
using commonmark::Tag;

const RendererMarker *standalone_block_marker(const EventList &events, std::size_t i,
                                              std::span<const RendererMarker> markers) {
  // The size test comes first, since the later tests read events i + 1 and i + 2.
  if (events.size() - i < 3 || !events[i].is_start(Tag::paragraph) ||
      events[i + 1].kind != Kind::text || !events[i + 2].is_end(Tag::paragraph)) {
    return nullptr;
  }
  for (const RendererMarker &marker : markers) {
    if (marker.block && events[i + 1].text == marker.marker) {
      return &marker;
    }
  }
  return nullptr;
}

// The earliest marker text in `text` from `from`: its position and marker.
std::pair<std::size_t, const RendererMarker *>
next_marker(std::string_view text, std::size_t from, std::span<const RendererMarker> markers) {
  std::pair<std::size_t, const RendererMarker *> best{std::string_view::npos, nullptr};
  for (const RendererMarker &marker : markers) {
    // An empty marker would match at `from` without moving it, and split_text_event would loop
    // forever.
    if (marker.marker.empty()) {
      continue;
    }
    const std::size_t at = text.find(marker.marker, from);
    // Strictly less, so of two markers at the same position the one earlier in `markers` wins.
    if (at < best.first) {
      best = {at, &marker};
    }
  }
  return best;
}

void split_text_event(Event event, std::span<const RendererMarker> markers, EventList &out) {
  const std::string_view text = event.text;
  std::size_t from = 0;
  for (auto [at, marker] = next_marker(text, 0, markers); marker;
       std::tie(at, marker) = next_marker(text, from, markers)) {
    if (at > from) {
      out.push_back(
          Event::leaf(Kind::text, std::string(text.substr(from, at - from)), event.range));
    }
    out.push_back(inline_html(marker->html, event.range));
    from = at + marker->marker.size();
  }
  // A marker found has text, so `from` is still 0 only when there was none; the event then goes
  // out whole.
  if (from == 0) {
    out.push_back(std::move(event));
  } else if (from < text.size()) {
    out.push_back(Event::leaf(Kind::text, std::string(text.substr(from)), event.range));
  }
}

} // namespace

EventList substitute_markdown_markers(EventList events, std::span<const RendererMarker> markers) {
  if (markers.empty()) {
    return events;
  }
  EventList out;
  out.reserve(events.size());
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (const RendererMarker *block = standalone_block_marker(events, i, markers)) {
      out.push_back(raw_html_block(block->html, events[i + 1].range));
      // Together with the loop's own step this passes the paragraph's three events.
      i += 2;
    } else if (events[i].kind == Kind::text) {
      split_text_event(std::move(events[i]), markers, out);
    } else {
      out.push_back(std::move(events[i]));
    }
  }
  return out;
}

} // namespace zarvo::markdown
