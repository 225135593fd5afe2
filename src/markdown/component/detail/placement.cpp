// Where block directives may stand: at the top level of the document, on a
// line of their own. Directive-like lines are found on the raw lines first
// (after list and quote markers), then located in the parse.
#include "src/markdown/component/detail/placement.h"

#include "lib/ascii/ascii.h"
#include "src/markdown/directive/line.h"
#include "src/markdown/directive/text_lines.h"

#include <algorithm>
#include <vector>

namespace zarvo::markdown::component::detail {
namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

// Where the content of `line` goes on after one list or quote marker at
// `p`, or nothing when none stands there.
std::optional<std::size_t> after_container_marker(std::string_view line, std::size_t p) {
  if (line[p] == '>') {
    return p + 1 < line.size() && is_blank(line[p + 1]) ? p + 2 : p + 1;
  }
  if ((line[p] == '-' || line[p] == '*' || line[p] == '+') && p + 1 < line.size() &&
      is_blank(line[p + 1])) {
    return p + 2;
  }
  std::size_t q = p;
  while (q < line.size() && ascii::is_digit(line[q])) {
    ++q;
  }
  if (q > p && q + 1 < line.size() && (line[q] == '.' || line[q] == ')') && is_blank(line[q + 1])) {
    return q + 2;
  }
  return std::nullopt;
}

// The offset of the first colon of the block directive on `line`, if any.
std::optional<std::size_t> directive_offset(std::string_view line) {
  std::size_t p = 0;
  while (true) {
    while (p < line.size() && is_blank(line[p])) {
      ++p;
    }
    if (p == line.size()) {
      return std::nullopt;
    }
    if (classify_directive_line(line.substr(p)).kind != DirectiveKind::other) {
      return p;
    }
    const std::optional<std::size_t> next = after_container_marker(line, p);
    if (!next) {
      return std::nullopt;
    }
    p = *next;
  }
}

std::vector<std::size_t> directive_offsets(std::string_view text) {
  std::vector<std::size_t> offsets;
  for (std::size_t pos = 0; pos < text.size();) {
    const TextLine line = line_at(text, pos);
    std::string_view content = text.substr(line.start, line.end - line.start);
    while (!content.empty() && content.back() == '\r') {
      content.remove_suffix(1);
    }
    if (const std::optional<std::size_t> p = directive_offset(content)) {
      offsets.push_back(line.start + *p);
    }
    pos = line.next;
  }
  return offsets;
}

// The blocks open while the parse is walked.
struct OpenBlocks {
  bool paragraph = false;
  std::size_t paragraph_start = 0;
  int quotes = 0;
  int lists = 0;
  int code = 0;

  void update(const commonmark::Event &e) {
    const int step = e.kind == commonmark::Kind::start ? 1 : -1;
    switch (e.tag) {
    case commonmark::Tag::paragraph:
      paragraph = step > 0;
      if (paragraph) {
        paragraph_start = e.range.start;
      }
      break;
    case commonmark::Tag::block_quote:
      quotes += step;
      break;
    case commonmark::Tag::list:
      lists += step;
      break;
    case commonmark::Tag::code_block:
      code += step;
      break;
    default:
      break;
    }
  }

  std::string container() const {
    if (lists > 0) {
      return quotes > 0 ? "list item in a block quote" : "list item";
    }
    return quotes > 0 ? "block quote" : "paragraph continuation";
  }
};

} // namespace

std::expected<void, MarkdownError> check_directive_placement(std::string_view text,
                                                             const EventList &plain_events) {
  const std::vector<std::size_t> offsets = directive_offsets(text);
  if (offsets.empty()) {
    return {};
  }
  OpenBlocks open;
  for (const commonmark::Event &e : plain_events) {
    if (e.kind == commonmark::Kind::start || e.kind == commonmark::Kind::end) {
      open.update(e);
      continue;
    }
    if (e.kind != commonmark::Kind::text || open.code > 0 ||
        (open.lists == 0 && open.quotes == 0 && !open.paragraph)) {
      continue;
    }
    const bool nested = open.lists > 0 || open.quotes > 0;
    for (auto it = std::ranges::lower_bound(offsets, e.range.start);
         it != offsets.end() && *it < e.range.end; ++it) {
      if (nested || *it != open.paragraph_start) {
        const std::size_t newline = text.find('\n', *it);
        const std::size_t end = newline == std::string_view::npos ? text.size() : newline;
        return std::unexpected(MarkdownError(DirectiveInContainer{{*it, end}, open.container()}));
      }
    }
  }
  return {};
}

} // namespace zarvo::markdown::component::detail
