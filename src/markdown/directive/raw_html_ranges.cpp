#include "src/markdown/directive/raw_html_ranges.h"

#include "lib/commonmark/parse.h"

#include <algorithm>

namespace zarvo::markdown {

std::vector<SourceRange> collect_raw_html_ranges(std::string_view text) {
  std::vector<SourceRange> ranges;
  // An HTML block and inline HTML both start at a '<'; spare the parse.
  if (text.find('<') == std::string_view::npos) {
    return ranges;
  }
  for (const commonmark::Event &event : commonmark::parse(text, commonmark::Options{})) {
    if (event.kind == commonmark::Kind::html || event.kind == commonmark::Kind::inline_html) {
      ranges.push_back(event.range);
    }
  }
  return ranges;
}

bool is_inside_raw_html(const std::vector<SourceRange> &ranges, std::size_t p) {
  const auto first = std::ranges::upper_bound(ranges, p, {}, &SourceRange::end);
  return first != ranges.end() && first->start <= p;
}

bool is_covered_by_raw_html(const std::vector<SourceRange> &ranges, std::size_t start,
                            std::size_t end) {
  return std::ranges::any_of(
      ranges, [&](const SourceRange &r) { return r.start <= start && r.end >= end; });
}

} // namespace zarvo::markdown
