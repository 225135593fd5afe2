/*
 * Rewrites an event list in place, once to shrink it and once to widen it. Highlighting walks
 * forward and folds each code block into one raw HTML event; table wrapping walks backward and
 * adds an event on either side of each table. The direction matters in both: a write must never
 * land on an event that has not been read yet.
 */
#include "src/markdown/passes/code_blocks.h"

#include "lib/html/escape.h"
#include "src/markdown/highlighting/highlight_code.h"

#include <algorithm>

namespace zarvo::markdown {

using commonmark::Event;
using commonmark::Kind;
using commonmark::Tag;

std::expected<EventList, MarkdownError>
highlight_fenced_code_blocks(EventList events, const HighlightingSetup *highlighting) {
  const auto has_code = [](const Event &e) { return e.is_start(Tag::code_block); };
  if (!highlighting || std::ranges::none_of(events, has_code)) {
    return events;
  }
  // Compacted in place: a block's events give way to one, and the events
  // after it move up, so that the list is not copied.
  std::size_t kept = 0;
  // kept never passes i. With a three-event paragraph followed by a three-event code block, the
  // HTML goes to slot 3, i jumps to 5, and the list is cut to 4 events.
  for (std::size_t i = 0; i < events.size(); ++i, ++kept) {
    if (!events[i].is_start(Tag::code_block)) {
      if (kept != i) {
        events[kept] = std::move(events[i]);
      }
      continue;
    }
    const Event &start = events[i];
    const std::string_view language = fence_language(start).value_or("plain");
    std::string code;
    std::size_t j = i + 1;
    for (; j < events.size() && !events[j].is_end(Tag::code_block); ++j) {
      if (events[j].kind == Kind::text) {
        code += events[j].text;
      }
    }
    auto html = highlight_code(*highlighting, code, language);
    if (!html) {
      return std::unexpected(
          FenceLanguage{start.range, std::string(language), html.error().message()});
    }
    events[kept] = raw_html_block(std::move(*html), start.range);
    i = j;
  }
  events.erase(events.begin() + static_cast<std::ptrdiff_t>(kept), events.end());
  return events;
}

EventList wrap_tables_for_scrolling(EventList events, std::string_view message) {
  const auto tables =
      std::ranges::count_if(events, [](const Event &e) { return e.is_start(Tag::table); });
  if (tables == 0) {
    return events;
  }
  std::string open = "<div class=\"zarvo-table-scroll\" tabindex=\"0\" role=\"region\" "
                     "aria-label=\"";
  html::append_escaped(open, message, html::Escape::Attribute);
  open += "\">";
  // Widened in place, from the back, so that a long page is not copied.
  std::size_t from = events.size();
  std::size_t to = from + 2 * static_cast<std::size_t>(tables);
  events.resize(to);
  // The gap between to and from is the number of wrappers still to place, so once they meet, the
  // events before them already stand where they belong. This relies on each table start having its
  // end, since only starts were counted.
  while (to > from) {
    Event &event = events[--from];
    const bool starts = event.is_start(Tag::table);
    if (event.is_end(Tag::table)) {
      events[--to] = raw_html_block("</div>\n", event.range);
    }
    // Copied before the move, as is starts: the opening block may be written into the very slot
    // this event came from.
    const commonmark::Range range = event.range;
    events[--to] = std::move(event);
    if (starts) {
      events[--to] = raw_html_block(open, range);
    }
  }
  return events;
}

} // namespace zarvo::markdown
