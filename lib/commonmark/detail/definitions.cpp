/*
 * Adjusts leaf blocks by narrowing their span in the shared line list; the lines themselves stay
 * there. Definitions are parsed from the paragraph's joined text, and the end position is turned
 * back into a number of lines to skip.
 */
#include "lib/commonmark/detail/definitions.h"

#include "lib/commonmark/detail/inline_source.h"
#include "lib/commonmark/detail/label.h"
#include "lib/commonmark/detail/link_syntax.h"

#include <algorithm>

namespace commonmark::detail {
namespace {

std::vector<Piece> line_pieces(std::span<const Line> lines) {
  std::vector<Piece> pieces;
  pieces.reserve(lines.size());
  for (const Line &l : lines)
    pieces.push_back({l.start, l.end, l.eol_end, true});
  return pieces;
}

} // namespace

bool extract_definitions(std::string_view source, BlockTree &tree, Node &paragraph) {
  std::span<const Line> lines = tree.lines_of(paragraph);
  // Most paragraphs leave here, before any text is joined.
  if (lines.empty() || source[lines[0].start] != '[')
    return !lines.empty();
  InlineSource joined(source, line_pieces(lines));
  std::string_view text = joined.text();
  std::size_t pos = 0;
  while (pos < text.size() && text[pos] == '[') {
    auto def = parse_reference_definition(text, pos);
    if (!def)
      break;
    tree.references.try_emplace(normalize_label(def->label),
                                LinkTarget{std::move(def->destination), std::move(def->title)});
    pos = def->end;
  }
  if (pos == 0)
    return true;
  // Each line feed before pos is one used line: two one-line definitions followed by text give 2.
  // At the end of the text the last line may lack a line feed, so all lines count.
  std::size_t consumed =
      pos >= text.size()
          ? lines.size()
          : static_cast<std::size_t>(std::count(text.begin(), text.begin() + pos, '\n'));
  paragraph.lines.begin += consumed;
  if (paragraph.lines.empty()) {
    paragraph.kind = NodeKind::definitions;
    return false;
  }
  paragraph.start = tree.lines_of(paragraph).front().start;
  return true;
}

void trim_trailing_blank_lines(std::string_view source, const BlockTree &tree, Node &code) {
  auto blank = [&](const Line &l) {
    for (std::size_t i = l.start; i < l.end; ++i)
      if (source[i] != ' ' && source[i] != '\t')
        return false;
    return true;
  };
  std::size_t removed = 0;
  while (!code.lines.empty() && blank(tree.lines_of(code).back())) {
    code.lines.end -= 1;
    ++removed;
  }
  // If every line was blank, the range and last line stay unchanged.
  if (removed > 0 && !code.lines.empty()) {
    code.end = tree.lines_of(code).back().eol_end;
    code.last_line -= removed;
  }
}

} // namespace commonmark::detail
