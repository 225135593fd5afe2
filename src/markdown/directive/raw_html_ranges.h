// Where raw HTML stands in a Markdown text, so that directive scanners can
// leave lines inside it alone. The directive rules are written against
// CommonMark without extensions: with a page's tables, footnotes or math
// switched on, other lines would read as paragraph text or raw HTML (math
// between dollar signs hides a tag, a footnote definition turns a tag on
// its line into an HTML block), so the scanners read a plain parse of their
// own and not the page's event list.
#pragma once

#include "src/markdown/event_list.h"
#include "src/markdown/source_range.h"

#include <span>
#include <string_view>
#include <vector>

namespace zarvo::markdown {

// The events of `text` parsed without any extension, with source ranges.
EventList parse_plain_markdown(std::string_view text);

// The plain parse of a page's text for the directive scanners: empty when
// the text holds neither the ":::" of a block directive nor the ":render["
// of an inline request, since the scanners then have nothing to find.
EventList parse_for_directives(std::string_view text);

// The ranges of every raw HTML event (HTML block content and inline HTML)
// of `plain_events`, a plain parse, in event order.
std::vector<SourceRange> collect_raw_html_ranges(const EventList &plain_events);

// True when position `p` lies inside one of the ranges: the first range
// whose end is greater than p starts at or before p.
bool is_inside_raw_html(std::span<const SourceRange> ranges, std::size_t p);

// True when one range covers the whole line [start, end).
bool is_covered_by_raw_html(std::span<const SourceRange> ranges, std::size_t start,
                            std::size_t end);

} // namespace zarvo::markdown
