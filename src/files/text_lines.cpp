/*
 * Cuts a text into its lines in one forward pass; the lines are views into the caller's text,
 * which must outlive them.
 */
#include "src/files/text_lines.h"

namespace zarvo::files {

std::vector<TextLine> split_lines(std::string_view text) {
  std::vector<TextLine> lines;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t feed = text.find('\n', pos);
    const std::size_t end = feed == std::string_view::npos ? text.size() : feed;
    std::string_view line = text.substr(pos, end - pos);
    // A final line without a line feed keeps its carriage return.
    if (feed != std::string_view::npos && line.ends_with('\r')) {
      line.remove_suffix(1);
    }
    lines.push_back({pos, line});
    pos = end + 1;
  }
  return lines;
}

} // namespace zarvo::files
