// For tests: a text's renderer requests and block components found as the
// model-time steps find them, over the text's own plain parse.
#pragma once

#include "src/markdown/component/plan.h"
#include "src/markdown/directive/raw_html_ranges.h"
#include "src/markdown/renderer_request/scan.h"

#include <string_view>

namespace zarvo::markdown::testing {

inline auto scan_requests(std::string_view text) {
  return scan_renderer_requests(text, collect_raw_html_ranges(parse_plain_markdown(text)));
}

inline auto plan_components(std::string_view text) {
  return plan_markdown_components(text, parse_plain_markdown(text));
}

} // namespace zarvo::markdown::testing
