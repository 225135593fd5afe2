#include "lib/commonmark/detail/definitions.h"

#include "lib/commonmark/detail/inline_source.h"
#include "lib/commonmark/detail/label.h"
#include "lib/commonmark/detail/link_syntax.h"

#include <algorithm>

namespace commonmark::detail {
namespace {

std::vector<Piece> line_pieces(const std::vector<Line> &lines) {
  std::vector<Piece> pieces;
  pieces.reserve(lines.size());
  for (const Line &l : lines)
    pieces.push_back({l.start, l.end, l.eol_end, true});
  return pieces;
}

} // namespace

bool extract_definitions(std::string_view source, Node &paragraph,
                         std::map<std::string, LinkTarget, std::less<>> &references) {
  if (paragraph.lines.empty() || source[paragraph.lines[0].start] != '[')
    return !paragraph.lines.empty();
  InlineSource joined(source, line_pieces(paragraph.lines));
  std::string_view text = joined.text();
  std::size_t pos = 0;
  while (pos < text.size() && text[pos] == '[') {
    auto def = parse_reference_definition(text, pos);
    if (!def)
      break;
    references.try_emplace(normalize_label(def->label),
                           LinkTarget{std::move(def->destination), std::move(def->title)});
    pos = def->end;
  }
  if (pos == 0)
    return true;
  std::size_t consumed =
      pos >= text.size()
          ? paragraph.lines.size()
          : static_cast<std::size_t>(std::count(text.begin(), text.begin() + pos, '\n'));
  paragraph.lines.erase(paragraph.lines.begin(), paragraph.lines.begin() + consumed);
  if (paragraph.lines.empty()) {
    paragraph.kind = NodeKind::definitions;
    return false;
  }
  paragraph.start = paragraph.lines.front().start;
  return true;
}

void trim_trailing_blank_lines(std::string_view source, Node &code) {
  auto blank = [&](const Line &l) {
    for (std::size_t i = l.start; i < l.end; ++i)
      if (source[i] != ' ' && source[i] != '\t')
        return false;
    return true;
  };
  std::size_t removed = 0;
  while (!code.lines.empty() && blank(code.lines.back())) {
    code.lines.pop_back();
    ++removed;
  }
  if (removed > 0 && !code.lines.empty()) {
    code.end = code.lines.back().eol_end;
    code.last_line -= removed;
  }
}

} // namespace commonmark::detail
