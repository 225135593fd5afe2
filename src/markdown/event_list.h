// The Markdown event list: the CommonMark parser's events of one text, in
// order, each with the byte range of the source it came from. A text is
// parsed once by the step that holds it; every pass of that step takes the
// one list (the render's passes each give a new one).
#pragma once

#include "lib/commonmark/event.h"
#include "src/markdown/settings.h"

#include <string>
#include <string_view>
#include <vector>

namespace zarvo::markdown {

using EventList = std::vector<commonmark::Event>;

// Every event of `text` parsed with the page's features, with source
// ranges: the list that headings, margin-footnote plans, the analysis and
// the pass chain read.
EventList collect_markdown_events(std::string_view text, const MarkdownFeatures &features);

// A raw HTML block event: written by the HTML writer exactly as it stands.
commonmark::Event raw_html_block(std::string html, commonmark::Range range);
// An inline HTML event, likewise written unchanged.
commonmark::Event inline_html(std::string html, commonmark::Range range);

// The part of `text` that `range` covers, clamped to the text.
std::string_view source_of(std::string_view text, commonmark::Range range);

} // namespace zarvo::markdown
