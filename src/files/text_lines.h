// The lines of a file's text, for the readers that look at it line by line.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace zarvo::files {

// One line without its line feed, and without a carriage return before it.
struct TextLine {
  std::size_t offset; // of the line's first byte in the text
  std::string_view text;
};

// The lines of `text` in order; a final line feed ends the last line
// rather than starting an empty one, and an empty text has no lines.
std::vector<TextLine> split_lines(std::string_view text);

} // namespace zarvo::files
