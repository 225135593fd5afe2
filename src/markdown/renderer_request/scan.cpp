/*
 * Walks a Markdown text line by line and collects its renderer requests, stopping at the first
 * malformed one. After a quick test for the mark, run hands a line either to block_request, which
 * reads on to the closing colon fence, or to inline_requests, which steps through the line and
 * calls inline_request at each opening. Both kinds end up in found_ in text order, and each reader
 * returns the offset where scanning goes on, so the inside of a request is not scanned again.
 * Results carry offsets into the whole text, while the searches within a line use offsets into
 * that line, so line.start is added back.
 */
#include "src/markdown/renderer_request/scan.h"

#include "lib/utf8/utf8.h"
#include "lib/utf8/white_space.h"
#include "src/markdown/directive/line.h"
#include "src/markdown/directive/raw_html_ranges.h"
#include "src/markdown/directive/text_lines.h"

#include <algorithm>
#include <optional>
#include <string>

namespace zarvo::markdown {
namespace {

using Scan = std::expected<std::vector<RawRendererRequest>, DirectiveError>;

// Every request holds this within one line: a block one opens with a run of
// colons and "render[", an inline one is a colon and "render[". A line (or
// text) without it holds no request and nothing malformed.
constexpr std::string_view request_mark = ":render[";

// The mark contains no line feed, so a text that lacks it lacks it in every line, and one test
// serves for both.
bool may_hold_request(std::string_view text) {
  return text.find(request_mark) != std::string_view::npos;
}

std::unexpected<DirectiveError> fail(std::string_view message, std::size_t from, std::size_t to) {
  return std::unexpected(DirectiveError{std::string(message), {from, to}});
}

// Gives 0 when `from` is at the end of the text, so a caller may ask right after a final "]".
std::size_t run_length(std::string_view text, std::size_t from, char c) {
  std::size_t n = from;
  while (n < text.size() && text[n] == c) {
    ++n;
  }
  return n - from;
}

// Scans one text; positions are offsets into it.
class Scanner {
public:
  Scanner(std::string_view text, std::span<const SourceRange> raw_html)
      : text_(text), raw_html_(raw_html) {}

  // Moves found_ out at the end, so it is meant to run once per Scanner.
  Scan run();

private:
  std::expected<std::size_t, DirectiveError> block_request(const TextLine &line,
                                                           std::size_t colons);
  std::expected<void, DirectiveError> inline_requests(const TextLine &line);
  std::expected<std::size_t, DirectiveError> inline_request(const TextLine &line, std::size_t p);
  std::string_view slice(std::size_t from, std::size_t to) const {
    return text_.substr(from, to - from);
  }
  // The end of the raw HTML range that holds `p`, if any.
  std::optional<std::size_t> raw_html_end(std::size_t p) const;
  // An odd number of backslashes stands right before `p` (not before `from`).
  bool is_escaped(std::size_t from, std::size_t p) const {
    // The count stops at `from`, the start of the line. One backslash before the colon escapes it;
    // two escape each other and leave the colon live.
    std::size_t backslashes = 0;
    while (p - backslashes > from && text_[p - backslashes - 1] == '\\') {
      ++backslashes;
    }
    return backslashes % 2 == 1;
  }

  std::string_view text_;
  // A view that is not owned. The ranges must be in order and apart from each other, as
  // raw_html_end searches them by their ends.
  std::span<const SourceRange> raw_html_;
  std::vector<RawRendererRequest> found_;
};

Scan Scanner::run() {
  FenceState fences;
  for (std::size_t pos = 0; pos < text_.size();) {
    const TextLine line = line_at(text_, pos);
    const std::string_view content = slice(line.start, line.end);
    pos = line.next;
    // The order matters: the fence state must see a line before the test for the mark can skip it,
    // or a fence line without the mark would neither open nor close code. Raw HTML is tested
    // before `opens`, so a fence marker inside it does not start a code block.
    if (fences.inside(content) || is_covered_by_raw_html(raw_html_, line.start, line.end) ||
        fences.opens(content) || is_indented_code_line(content) || !may_hold_request(content)) {
      continue;
    }
    // A line that is not a render block falls through and is still searched for inline requests.
    if (const DirectiveClassification c = classify_directive_line(content);
        c.kind == DirectiveKind::render) {
      auto after = block_request(line, c.colons);
      if (!after) {
        return std::unexpected(std::move(after).error());
      }
      // Replaces line.next with the offset past the closing fence, which keeps body lines from
      // being read as requests or code fences.
      pos = *after;
      continue;
    }
    if (auto inline_found = inline_requests(line); !inline_found) {
      return std::unexpected(std::move(inline_found).error());
    }
  }
  return std::move(found_);
}

std::expected<std::size_t, DirectiveError> Scanner::block_request(const TextLine &line,
                                                                  std::size_t colons) {
  const std::string_view content = slice(line.start, line.end);
  // "render[" is 7 bytes, so with three colons the header starts at offset 10 of the line.
  const std::size_t header_start = colons + 7;
  const std::optional<std::size_t> close = find_directive_header_end(content, header_start);
  if (!close) {
    return fail("Markdown renderer directive is missing its closing ]", line.start, line.end);
  }
  // White space after the "]" is allowed; anything else is an error.
  if (!utf8::trim_white_space(content.substr(*close + 1)).empty()) {
    return fail("Markdown renderer directive header must end before the line break", line.start,
                line.end);
  }
  // The options are parsed from a slice, and base lets their errors point into the whole text.
  const std::size_t base = line.start + header_start;
  auto header = parse_directive_options(content.substr(header_start, *close - header_start), base);
  if (!header) {
    return std::unexpected(std::move(header).error());
  }
  for (std::size_t pos = line.next; pos < text_.size();) {
    const TextLine closing = line_at(text_, pos);
    if (is_closing_colon_fence(slice(closing.start, closing.end), colons)) {
      // The line feed before the closing fence is not part of the body. When the fence follows the
      // opening line directly there is none to drop, and the body is the empty range at
      // closing.start.
      const std::size_t body_end = closing.start > line.next ? closing.start - 1 : closing.start;
      found_.push_back({std::move(*header),
                        line.start,
                        {base, line.start + *close},
                        {line.next, body_end},
                        closing.next,
                        true});
      return closing.next;
    }
    pos = closing.next;
  }
  return fail("Markdown renderer directive is missing its closing colon fence", line.start,
              text_.size());
}

std::optional<std::size_t> Scanner::raw_html_end(std::size_t p) const {
  // Finds the first range that ends after p. Ends are exclusive, so a range ending exactly at p
  // does not hold it.
  const auto first = std::ranges::upper_bound(raw_html_, p, {}, &SourceRange::end);
  if (first != raw_html_.end() && first->start <= p) {
    return first->end;
  }
  return std::nullopt;
}

std::expected<void, DirectiveError> Scanner::inline_requests(const TextLine &line) {
  std::size_t p = line.start;
  while (p < line.end) {
    // A line only partly covered by raw HTML gets this far. The range may run past the line, so
    // the jump is capped at its end.
    if (const std::optional<std::size_t> end = raw_html_end(p)) {
      p = std::min(*end, line.end);
      continue;
    }
    const char c = text_[p];
    if (c == '`') {
      const std::size_t k = run_length(text_, p, '`');
      // Looks for a closing run on the same line only. When there is none, just the opening
      // backticks are passed and what follows is scanned as ordinary text.
      const std::size_t found = slice(p + k, line.end).find(std::string(k, '`'));
      p += found == std::string_view::npos ? k : k + found + k;
      continue;
    }
    // Only a colon without another before it opens an inline request, so "::render[" is plain
    // text. The test for line.start also keeps p - 1 from reaching before the text.
    if (c == ':' && (p == line.start || text_[p - 1] != ':') &&
        slice(p + 1, line.end).starts_with("render[") && !is_escaped(line.start, p)) {
      auto after = inline_request(line, p);
      if (!after) {
        return std::unexpected(std::move(after).error());
      }
      p = *after;
      continue;
    }
    p += utf8::decode(text_, p).length;
  }
  return {};
}

std::expected<std::size_t, DirectiveError> Scanner::inline_request(const TextLine &line,
                                                                   std::size_t p) {
  const std::string_view content = slice(line.start, line.end);
  // For "a :render[x]`b`", p and at are 2, the header starts at 10, close is 11, the body starts
  // at 13, its closing backtick is at 14 and the request ends at 15.
  const std::size_t at = p - line.start;
  const std::optional<std::size_t> close = find_directive_header_end(content, at + 8);
  if (!close) {
    return fail("inline Markdown renderer request is missing its closing ]", p, line.end);
  }
  const std::size_t k = run_length(content, *close + 1, '`');
  if (k == 0) {
    return fail("inline Markdown renderer request must use a backtick-delimited body", p,
                line.start + *close + 1);
  }
  const std::size_t body_start = *close + 1 + k;
  // The delimiter has to close within the line, since content stops at the line's end.
  const std::size_t closing = content.find(std::string(k, '`'), body_start);
  if (closing == std::string_view::npos) {
    return fail("inline Markdown renderer request is missing its closing backtick delimiter", p,
                line.end);
  }
  // Parsed only once both delimiters are found, so a missing delimiter is reported ahead of a bad
  // option.
  auto header = parse_directive_options(content.substr(at + 8, *close - at - 8), p + 8);
  if (!header) {
    return std::unexpected(std::move(header).error());
  }
  found_.push_back({std::move(*header),
                    p,
                    {p + 8, line.start + *close},
                    {line.start + body_start, line.start + closing},
                    line.start + closing + k,
                    false});
  return line.start + closing + k;
}

} // namespace

Scan scan_renderer_requests(std::string_view text, std::span<const SourceRange> raw_html) {
  if (!may_hold_request(text)) {
    return {};
  }
  return Scanner(text, raw_html).run();
}

} // namespace zarvo::markdown
