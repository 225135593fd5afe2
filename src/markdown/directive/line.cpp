/*
 * Judges lines by their leading colons and what follows them, cuts the body out of a picture
 * block, and measures runs that may close a code fence. Both functions that look for a picture
 * block strip the line ending first and then rely on classify_directive_line, which trims nothing
 * itself. The body is returned as a view into the caller's text, so that text must outlive it.
 */
#include "src/markdown/directive/line.h"

#include "lib/utf8/white_space.h"

#include <vector>

namespace zarvo::markdown {
namespace {

std::size_t leading_colons(std::string_view line) {
  std::size_t n = 0;
  while (n < line.size() && line[n] == ':') {
    ++n;
  }
  return n;
}

struct Line {
  std::size_t start = 0;
  std::size_t length = 0;   // line feed included
  std::string_view content; // without trailing carriage returns and line feeds
};

std::vector<Line> split_lines(std::string_view text) {
  std::vector<Line> lines;
  std::size_t start = 0;
  // The loop body runs once even for empty text, so the result has at least one line and callers
  // may use front() and back(). A final line feed adds no empty line: "a\n" gives one line.
  do {
    const std::size_t newline = text.find('\n', start);
    const std::size_t end = newline == std::string_view::npos ? text.size() : newline + 1;
    std::string_view content = text.substr(start, end - start);
    while (!content.empty() && (content.back() == '\n' || content.back() == '\r')) {
      content.remove_suffix(1);
    }
    lines.push_back({start, end - start, content});
    start = end;
  } while (start < text.size());
  return lines;
}

} // namespace

DirectiveClassification classify_directive_line(std::string_view line) {
  const std::size_t n = leading_colons(line);
  if (n < 3) {
    return {n, DirectiveKind::other};
  }
  const std::string_view rest = line.substr(n);
  if (rest == "picture") {
    return {n, DirectiveKind::picture};
  }
  // Only the beginning is tested, so a line without a closing bracket is still a render line.
  if (rest.starts_with("render[")) {
    return {n, DirectiveKind::render};
  }
  // The text between the brackets is not examined, so "component[]" counts too.
  if (rest.size() >= 10 && rest.starts_with("component[") && line.back() == ']') {
    return {n, DirectiveKind::component};
  }
  return {n, DirectiveKind::other};
}

bool is_directive_line(std::string_view text) {
  std::string_view line = text.substr(0, text.find('\n'));
  while (!line.empty() && line.back() == '\r') {
    line.remove_suffix(1);
  }
  return !line.empty() && classify_directive_line(line).kind == DirectiveKind::picture;
}

std::optional<DirectiveBody> split_directive_lines(std::string_view text) {
  const std::vector<Line> lines = split_lines(text);
  const DirectiveClassification opening = classify_directive_line(lines.front().content);
  // A block needs two lines, since its opening line cannot also be its closing fence.
  if (opening.kind != DirectiveKind::picture || lines.size() < 2) {
    return std::nullopt;
  }
  const Line &last = lines.back();
  const std::size_t m = leading_colons(last.content);
  // The closing run may be longer than the opening one but not shorter: "::::" closes
  // ":::picture", while ":::" does not close "::::picture".
  if (m == 0 || m < opening.colons || !utf8::trim_white_space(last.content.substr(m)).empty()) {
    return std::nullopt;
  }
  // When the closing fence directly follows the opening line, body_start equals last.start and the
  // body is empty, not missing.
  const std::size_t body_start = lines.front().start + lines.front().length;
  return DirectiveBody{text.substr(body_start, last.start - body_start), body_start};
}

ClosingFence match_closing_code_fence(std::string_view line, char fence) {
  std::size_t spaces = 0;
  while (spaces < line.size() && line[spaces] == ' ') {
    ++spaces;
  }
  if (spaces > 3 || spaces == line.size()) {
    return {false, 0};
  }
  std::size_t run = 0;
  while (spaces + run < line.size() && line[spaces + run] == fence) {
    ++run;
  }
  if (run == 0) {
    return {false, 0};
  }
  // The run is reported even when other text follows it; comparing its length with that of the
  // opening run is left to the caller.
  return {utf8::trim_white_space(line.substr(spaces + run)).empty(), run};
}

} // namespace zarvo::markdown
