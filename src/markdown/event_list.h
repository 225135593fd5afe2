// The Markdown event list: the CommonMark parser's events of one text, in
// order, each with the byte range of the source it came from. Every pass
// takes one list and gives a new one.
#pragma once

#include "lib/commonmark/event.h"

#include <string>
#include <string_view>
#include <vector>

namespace zarvo::markdown {

using EventList = std::vector<commonmark::Event>;

// A raw HTML block event: written by the HTML writer exactly as it stands.
commonmark::Event raw_html_block(std::string html, commonmark::Range range);
// An inline HTML event, likewise written unchanged.
commonmark::Event inline_html(std::string html, commonmark::Range range);

// The part of `text` that `range` covers, clamped to the text.
std::string_view source_of(std::string_view text, commonmark::Range range);

} // namespace zarvo::markdown
