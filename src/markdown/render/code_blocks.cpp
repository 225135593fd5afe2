/*
 * Rewrites two kinds of block in an event list. Fenced code is collapsed into one raw HTML event
 * of highlighted code, while tables keep their events and gain a scrolling wrapper around them.
 * Both functions consume the list and return one in the same order.
 */
#include "src/markdown/render/code_blocks.h"

#include "src/markdown/highlighting/highlight_code.h"
#include "src/markdown/html_attribute.h"

namespace zarvo::markdown {

using commonmark::Event;
using commonmark::Kind;
using commonmark::Tag;

std::expected<EventList, MarkdownError>
highlight_fenced_code_blocks(EventList events, const HighlightingSetup *highlighting) {
  // Without a highlighting setup, code blocks stay ordinary events for later rendering.
  if (!highlighting) {
    return events;
  }
  EventList out;
  out.reserve(events.size());
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (!events[i].is_start(Tag::code_block)) {
      out.push_back(std::move(events[i]));
      continue;
    }
    const Event &start = events[i];
    const std::string_view language = fence_language(start).value_or("plain");
    std::string code;
    std::size_t j = i + 1;
    // The code may be spread over several text events, so they are joined before highlighting.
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
    out.push_back(raw_html_block(std::move(*html), start.range));
    // j is at the end event; the loop's increment then steps past it, so it is not copied.
    i = j;
  }
  return out;
}

EventList wrap_tables_for_scrolling(EventList events, std::string_view message) {
  EventList out;
  out.reserve(events.size() + 4);
  for (Event &event : events) {
    if (event.is_start(Tag::table)) {
      // The tab stop lets keyboard users focus and scroll the region, and the label gives it a
      // name.
      std::string open = "<div class=\"zarvo-table-scroll\" tabindex=\"0\" role=\"region\" "
                         "aria-label=\"";
      write_escaped_html_attribute(open, message);
      open += "\">";
      out.push_back(raw_html_block(std::move(open), event.range));
      out.push_back(std::move(event));
    } else if (event.is_end(Tag::table)) {
      // Copied first, because the event is moved away before the closing tag needs its range.
      const commonmark::Range range = event.range;
      out.push_back(std::move(event));
      out.push_back(raw_html_block("</div>\n", range));
    } else {
      out.push_back(std::move(event));
    }
  }
  return out;
}

} // namespace zarvo::markdown
