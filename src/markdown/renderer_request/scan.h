// Finding renderer requests in a Markdown text: ":::render[...]" blocks up
// to their closing colon fence, and ":render[...]" followed by a
// backtick-delimited body within a line. Code fences, indented code, code
// spans and raw HTML hide what looks like a request.
#pragma once

#include "src/markdown/directive/header.h"

#include <cstddef>
#include <expected>
#include <span>
#include <string_view>
#include <vector>

namespace zarvo::markdown {

// One request as written, before any check against its profile.
struct RawRendererRequest {
  DirectiveHeader header;   // the profile and the ordered options
  std::size_t start = 0;    // the first colon
  SourceRange header_range; // after "render[" up to the closing "]"
  SourceRange body;
  std::size_t end = 0; // just past the request
  bool block = false;

  friend bool operator==(const RawRendererRequest &a, const RawRendererRequest &b) {
    return a.start == b.start && a.header_range == b.header_range && a.body == b.body &&
           a.end == b.end && a.block == b.block && a.header.profile == b.header.profile;
  }
};

// Every request of `text` in document order, or the first malformed one.
// `raw_html` are the raw HTML ranges of the text's plain parse
// (collect_raw_html_ranges).
std::expected<std::vector<RawRendererRequest>, DirectiveError>
scan_renderer_requests(std::string_view text, std::span<const SourceRange> raw_html);

} // namespace zarvo::markdown
