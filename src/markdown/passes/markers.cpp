/*
 * Swaps marker texts in a Markdown event list for their HTML. The list is walked once: a paragraph
 * holding nothing but one block marker becomes a raw HTML block, and other text events are cut at
 * their markers into text and inline HTML pieces. The cutting loop asks a finder, built anew for
 * each text event, where the next marker starts.
 */
#include "src/markdown/passes/markers.h"

#include <tuple>
#include <vector>

namespace zarvo::markdown {
namespace {

using commonmark::Event;
using commonmark::Kind;
using commonmark::Tag;

const RendererMarker *standalone_block_marker(const EventList &events, std::size_t i,
                                              std::span<const RendererMarker> markers) {
  // The size test comes first because it keeps i + 1 and i + 2 inside the list.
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

// Finds the markers of one text in order. Each marker's next position is
// kept until the walk passes it, so every marker searches the text once
// however many markers there are.
class MarkerFinder {
public:
  MarkerFinder(std::string_view text, std::span<const RendererMarker> markers)
      : text_(text), markers_(markers), next_(markers.size(), 0), searched_(markers.size(), false) {
  }

  // The earliest marker text at or after `from`: its position and marker.
  std::pair<std::size_t, const RendererMarker *> next(std::size_t from) {
    std::pair<std::size_t, const RendererMarker *> best{std::string_view::npos, nullptr};
    for (std::size_t i = 0; i < markers_.size(); ++i) {
      // An empty marker would match at every position without moving the walk on.
      if (markers_[i].marker.empty()) {
        continue;
      }
      // A kept position holds while it is not before from, and npos is kept for good, so from must
      // not go down between calls.
      if (!searched_[i] || (next_[i] != std::string_view::npos && next_[i] < from)) {
        next_[i] = text_.find(markers_[i].marker, from);
        searched_[i] = true;
      }
      if (next_[i] < best.first) {
        best = {next_[i], &markers_[i]};
      }
    }
    return best;
  }

private:
  std::string_view text_;
  std::span<const RendererMarker> markers_;
  std::vector<std::size_t> next_;
  std::vector<bool> searched_;
};

void split_text_event(Event event, std::span<const RendererMarker> markers, EventList &out) {
  // This views the event's own string, so the event is moved away only where nothing was cut.
  const std::string_view text = event.text;
  MarkerFinder finder(text, markers);
  std::size_t from = 0;
  for (auto [at, marker] = finder.next(0); marker; std::tie(at, marker) = finder.next(from)) {
    if (at > from) {
      out.push_back(
          Event::leaf(Kind::text, std::string(text.substr(from, at - from)), event.range));
    }
    out.push_back(inline_html(marker->html, event.range));
    from = at + marker->marker.size();
  }
  // Found markers are not empty, so from is 0 only when none was found; the event then goes on
  // whole.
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
      // With the loop's own step this passes the start, text and end events.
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
