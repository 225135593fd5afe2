// The line grammar that every directive reader shares: how a line of colons
// opens a picture block, a renderer request block or a block component, how
// a picture block's body is cut out, and how code fences close.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace zarvo::markdown {

enum class DirectiveKind { picture, render, component, other };

struct DirectiveClassification {
  std::size_t colons = 0; // leading colons, counted from the first byte
  DirectiveKind kind = DirectiveKind::other;

  friend bool operator==(const DirectiveClassification &,
                         const DirectiveClassification &) = default;
};

// Classifies one line (without its line feed; nothing else trimmed). Three
// or more colons followed by exactly "picture" open a picture block, by
// "render[" a renderer request block, by "component[" ... "]" (the line's
// last byte) a block component.
DirectiveClassification classify_directive_line(std::string_view line);

// True when the first line of `text`, without its line ending and trailing
// carriage returns, opens a picture block.
bool is_directive_line(std::string_view text);

// A picture block's body: the text between its opening line and its last
// line, with its offset in `text`.
struct DirectiveBody {
  std::string_view text;
  std::size_t offset = 0;
};

// The body of a picture block that is all of `text`: its first line opens it
// with n colons, and its last line is a colon fence of at least n colons with
// only white space after them. Nothing when `text` is not such a block.
std::optional<DirectiveBody> split_directive_lines(std::string_view text);

// Whether `line` can close a code fence of `fence` characters: (the rest
// after the run is blank, the run's length). At most three leading spaces.
struct ClosingFence {
  bool rest_blank = false;
  std::size_t run = 0;

  friend bool operator==(const ClosingFence &, const ClosingFence &) = default;
};
ClosingFence match_closing_code_fence(std::string_view line, char fence);

} // namespace zarvo::markdown
