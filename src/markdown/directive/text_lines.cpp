/*
 * Cuts text into lines and decides which of them stand in fenced code, are indented code, or close
 * a colon fence. FenceState carries the open fence from line to line, so a walk must pass its
 * lines in order, asking `inside` first and `opens` only when that returns false.
 */
#include "src/markdown/directive/text_lines.h"

#include "lib/utf8/white_space.h"
#include "src/markdown/directive/line.h"

namespace zarvo::markdown {
namespace {

std::size_t leading_run(std::string_view line, std::size_t from, char c) {
  std::size_t n = from;
  while (n < line.size() && line[n] == c) {
    ++n;
  }
  return n - from;
}

} // namespace

TextLine line_at(std::string_view text, std::size_t start) {
  const std::size_t newline = text.find('\n', start);
  if (newline == std::string_view::npos) {
    // With no line feed, next equals end, which is how has_line_feed tells such a line apart.
    return {start, text.size(), text.size()};
  }
  return {start, newline, newline + 1};
}

std::string_view without_carriage_return(std::string_view line) {
  if (!line.empty() && line.back() == '\r') {
    line.remove_suffix(1);
  }
  return line;
}

bool CodeFence::is_closed_by(std::string_view line) const {
  const ClosingFence closing = match_closing_code_fence(line, character);
  return closing.rest_blank && closing.run >= run;
}

std::optional<CodeFence> code_fence_opening(std::string_view line) {
  const std::size_t spaces = leading_run(line, 0, ' ');
  if (spaces > 3 || spaces == line.size()) {
    return std::nullopt;
  }
  const char c = line[spaces];
  if (c != '`' && c != '~') {
    return std::nullopt;
  }
  const std::size_t run = leading_run(line, spaces, c);
  if (run < 3) {
    return std::nullopt;
  }
  return CodeFence{c, run};
}

bool FenceState::inside(std::string_view line) {
  if (!open_) {
    return false;
  }
  // The closing line still belongs to the fence, so the result is true although the state is
  // cleared for the next line.
  if (open_->is_closed_by(line)) {
    open_.reset();
  }
  return true;
}

bool FenceState::opens(std::string_view line) {
  // This overwrites the state whatever the line is. Called within an open fence, it would drop
  // that fence at the first ordinary line.
  open_ = code_fence_opening(line);
  return open_.has_value();
}

bool is_indented_code_line(std::string_view line) {
  return line.starts_with('\t') || line.starts_with("    ");
}

bool is_closing_colon_fence(std::string_view line, std::size_t colons) {
  const std::size_t run = leading_run(line, 0, ':');
  // Without run > 0, a blank line would pass as a closing fence when `colons` is 0.
  return run > 0 && run >= colons && utf8::trim_white_space(line.substr(run)).empty();
}

} // namespace zarvo::markdown
