// Where raw HTML stands in a Markdown text, so that directive scanners can
// leave lines inside it alone.
#pragma once

#include "src/markdown/source_range.h"

#include <string_view>
#include <vector>

namespace zarvo::markdown {

// The ranges of every raw HTML event of `text` (HTML block content and
// inline HTML), read without extensions, in event order.
std::vector<SourceRange> collect_raw_html_ranges(std::string_view text);

// True when position `p` lies inside one of the ranges: the first range
// whose end is greater than p starts at or before p.
bool is_inside_raw_html(const std::vector<SourceRange> &ranges, std::size_t p);

// True when one range covers the whole line [start, end).
bool is_covered_by_raw_html(const std::vector<SourceRange> &ranges, std::size_t start,
                            std::size_t end);

} // namespace zarvo::markdown
