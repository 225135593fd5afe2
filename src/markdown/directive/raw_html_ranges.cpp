/*
 * Parses Markdown without extensions, collects the source ranges of its raw HTML events, and
 * answers whether a position or a whole line lies in them.
 */
#include "src/markdown/directive/raw_html_ranges.h"

#include "lib/commonmark/parse.h"

#include <algorithm>

namespace zarvo::markdown {

EventList parse_plain_markdown(std::string_view text) {
  return commonmark::parse(text, commonmark::Options{});
}

EventList parse_for_directives(std::string_view text) {
  // A plain substring search, which may also match inside code or HTML; a match only causes a
  // parse and does not yet mean a directive.
  if (text.find(":::") == std::string_view::npos &&
      text.find(":render[") == std::string_view::npos) {
    return {};
  }
  return parse_plain_markdown(text);
}

std::vector<SourceRange> collect_raw_html_ranges(const EventList &plain_events) {
  std::vector<SourceRange> ranges;
  for (const commonmark::Event &event : plain_events) {
    if (event.kind == commonmark::Kind::html || event.kind == commonmark::Kind::inline_html) {
      ranges.push_back(event.range);
    }
  }
  return ranges;
}

bool is_inside_raw_html(std::span<const SourceRange> ranges, std::size_t p) {
  // The binary search needs ranges sorted by their ends. Ends are exclusive: [0, 5) holds 4 but
  // not 5.
  const auto first = std::ranges::upper_bound(ranges, p, {}, &SourceRange::end);
  return first != ranges.end() && first->start <= p;
}

bool is_covered_by_raw_html(std::span<const SourceRange> ranges, std::size_t start,
                            std::size_t end) {
  // One range must cover the line alone; two adjoining ranges that cover it together do not count.
  return std::ranges::any_of(
      ranges, [&](const SourceRange &r) { return r.start <= start && r.end >= end; });
}

} // namespace zarvo::markdown
