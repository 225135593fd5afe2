/*
 * Wraps the CommonMark parser and its leaf events for the Markdown passes, and cuts out the source
 * text behind a parsed range.
 */
#include "src/markdown/event_list.h"

#include "lib/commonmark/parse.h"

#include <algorithm>

namespace zarvo::markdown {

EventList collect_markdown_events(std::string_view text, const MarkdownFeatures &features) {
  return commonmark::parse(text, parser_options(features));
}

commonmark::Event raw_html_block(std::string html, commonmark::Range range) {
  return commonmark::Event::leaf(commonmark::Kind::html, std::move(html), range);
}

commonmark::Event inline_html(std::string html, commonmark::Range range) {
  return commonmark::Event::leaf(commonmark::Kind::inline_html, std::move(html), range);
}

std::string_view source_of(std::string_view text, commonmark::Range range) {
  // The start is clamped first, so the length cannot go below zero: in a 5-byte text, range 7 to 9
  // gives start 5 and an empty view.
  const std::size_t start = std::min(range.start, text.size());
  return text.substr(start, std::clamp(range.end, start, text.size()) - start);
}

} // namespace zarvo::markdown
