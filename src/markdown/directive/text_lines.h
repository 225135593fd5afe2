// The line-level rules that the directive scanners share: how a text is cut
// into lines, how code fences open and close around directive-like lines,
// and how a colon fence closes a directive block.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace zarvo::markdown {

// One line of a text: [start, end) is its content without the line feed;
// `next` is where the following line starts (the text's size after the
// last line).
struct TextLine {
  std::size_t start = 0;
  std::size_t end = 0;
  std::size_t next = 0;

  bool has_line_feed() const { return next > end; }
};

// The line that starts at `start` (which must lie inside the text).
TextLine line_at(std::string_view text, std::size_t start);

// `line` without one carriage return at its end.
std::string_view without_carriage_return(std::string_view line);

// An open code fence: its character and the length of its opening run.
struct CodeFence {
  char character = '`';
  std::size_t run = 0;

  // Whether `line` (without its carriage return) closes this fence: at most
  // three spaces, a run of the fence character at least as long as the
  // opening run, then only white space.
  bool is_closed_by(std::string_view line) const;
};

// Whether the lines of a walk stand in fenced code.
class FenceState {
public:
  // True when `line` belongs to an open fence (inside it, or closing it).
  bool inside(std::string_view line);
  // True when `line` opens a fence, which is then open.
  bool opens(std::string_view line);

private:
  std::optional<CodeFence> open_;
};

// The fence that `line` (without its carriage return) opens: at most three
// spaces, then three or more "`" or three or more "~"; the rest of the line
// is not examined.
std::optional<CodeFence> code_fence_opening(std::string_view line);

// True when `line` begins with a tab or with four or more spaces.
bool is_indented_code_line(std::string_view line);

// True when `line` starts, at its first byte, with at least `colons` colons
// and has only white space after its run of colons.
bool is_closing_colon_fence(std::string_view line, std::size_t colons);

} // namespace zarvo::markdown
